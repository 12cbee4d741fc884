#include "backend/service/transaction.h"

namespace backend {

Transaction::Transaction(Database& database) : database_(database) { database_.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    database_.Execute("ROLLBACK");
  } catch (const DatabaseError&) {
    // A failed statement may already have ended the transaction.
  }
}

void Transaction::Commit() {
  database_.Execute("COMMIT");
  done_ = true;
}

}  // namespace backend
