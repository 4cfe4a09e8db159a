// Job 6's read of the current profile's assignments.
#include "app/keys/KeyUpload.h"

#include "app/comm/KeyUploadSource.h"
#include "app/keys/KeyAssignments.h"
#include "app/persistence/DeviceDatabase.h"

bool ReadKeyAssignmentUpload(DeviceDatabase& db, const KeyAssignments& keys, KeyUploadData& data) {
  if (!db.IsOpen()) return false;
  data = ReadKeyUploadData(db, keys.CurrentProfile(), keys.CurrentLayer());
  return true;
}
