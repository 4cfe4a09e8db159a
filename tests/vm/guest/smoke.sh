#!/bin/sh
# Guest script: a uhid device reaches evdev, hidraw and hidapi.
exec UhidSmoke
