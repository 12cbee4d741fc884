#pragma once

namespace engine {

/// Makes what is in the user data directory last (the preference store, the embedded backend's
/// store, the device id). On the desktop the directory is on disk and SQLite's commits are
/// already durable, so there is nothing to do. In the browser the directory is an in-memory
/// file system mounted over IndexedDB: this starts writing it there (asynchronously; a call
/// during a write runs again once that write ends). The page also syncs when it is hidden.
void SyncDataDirectory();

}  // namespace engine
