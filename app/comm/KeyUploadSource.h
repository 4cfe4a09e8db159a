// The database read of the key upload (job 6): the assignments of one profile and layer and
// the macros they play, gathered before the protocol runs so that the commands themselves
// stay free of database access.
#pragma once

#include "app/comm/ProtocolInput.h"

class DeviceDatabase;

// The assignments of (profile, fnLayer) in record order, and every macro that a macro
// assignment names and the database holds, with its records in record_index order.
KeyUploadData ReadKeyUploadData(DeviceDatabase& db, int profile, int fnLayer);

// One macro's play count and records; false when the database has no such macro.
bool ReadMacroContent(DeviceDatabase& db, int macroId, MacroContent& content);
