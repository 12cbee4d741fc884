#pragma once

#include "backend/service/sql_connection.h"

namespace backend {

/// Runs the statements between its construction and Commit() as one transaction;
/// rolls back when left without Commit (an exception, an early return).
class Transaction {
 public:
  explicit Transaction(SqlConnection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  /// Makes the changes permanent.
  void Commit();

 private:
  SqlConnection& connection_;
  bool done_ = false;
};

}  // namespace backend
