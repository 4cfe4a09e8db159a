#!/bin/sh
# Guest script: the real keymora-inputd with a uhid keyboard, the program's filter client and
# its virtual-device writer; keymora-inputd is found on PATH.
exec InputdVmTest
