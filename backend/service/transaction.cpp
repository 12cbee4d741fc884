#include "backend/service/transaction.h"

namespace backend {

Transaction::Transaction(SqlConnection& connection) : connection_(connection) { connection_.Begin(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    connection_.Rollback();
  } catch (const DatabaseError&) {
    // A failed statement may already have ended the transaction.
  }
}

void Transaction::Commit() {
  connection_.Commit();
  done_ = true;
}

}  // namespace backend
