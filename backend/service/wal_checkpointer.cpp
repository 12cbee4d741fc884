#include "backend/service/wal_checkpointer.h"

namespace backend {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds interval)
    : db_(file), interval_(interval), thread_([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WalCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  bool last = false;
  while (!last) {
    wake_.wait_for(lock, interval_, [this] { return stopping_; });
    last = stopping_;
    lock.unlock();
    try {
      // PASSIVE never blocks readers or the writer; what it cannot copy now waits
      // for the next round.
      db_.Execute("PRAGMA wal_checkpoint(PASSIVE)");
    } catch (const DatabaseError&) {
      // Busy or failing this round; the log is only copied later, nothing is lost.
    }
    lock.lock();
  }
}

}  // namespace backend
