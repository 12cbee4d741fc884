#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "backend/service/sqlite_connection.h"

namespace backend {

/// Copies an SQLite store's write-ahead log back into the database on a thread
/// and connection of its own, so that requests never wait for that copy.
/// Connections of the store should turn their own automatic checkpoints off.
class WalCheckpointer {
 public:
  /// Starts checkpointing `file` every `interval`; throws DatabaseError.
  WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval);
  /// Stops after a last checkpoint.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

 private:
  void Run();

  SqliteConnection db_;
  std::chrono::milliseconds interval_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace backend
