// The input of job 6 (writing the key assignments into the keyboard): the current profile's
// layer-0 assignments with the macros they play. Runs on the device worker.
#pragma once

#include "app/comm/ProtocolInput.h"

class DeviceDatabase;
class KeyAssignments;

// False when there is nothing to upload (no database open). The profile is read through
// KeyAssignments::CurrentProfile, which is safe from the worker thread.
bool ReadKeyAssignmentUpload(DeviceDatabase& db, const KeyAssignments& keys, KeyUploadData& data);
