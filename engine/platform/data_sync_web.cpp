#include <emscripten.h>

#include "engine/platform/data_sync.h"

namespace engine {
namespace {

// The page's script (web/pre.js) mounts the data directory and owns the IndexedDB writes.
EM_JS(void, SyncToIndexedDb, (), { Module.vantorSyncData(); });

}  // namespace

void SyncDataDirectory() { SyncToIndexedDb(); }

}  // namespace engine
