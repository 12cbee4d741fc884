#include "engine/platform/data_sync.h"

namespace engine {

// SQLite's commits on a disk file are the durable state already.
void SyncDataDirectory() {}

}  // namespace engine
