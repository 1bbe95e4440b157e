// The state behind InsertBatch, shared with WorkingDatabase (which releases the statements of
// live batches before it detaches). Internal to src/db.
#ifndef KALVO_DB_INSERT_BATCH_IMPL_H_
#define KALVO_DB_INSERT_BATCH_IMPL_H_

#include <memory>

#include "db/firebird_api.h"
#include "db/working_database.h"

namespace kalvo {

struct InsertBatch::Impl {
  WorkingDatabase* database = nullptr;  // null once the database object is gone
  Firebird::IStatement* vars = nullptr;
  Firebird::IStatement* all_vars = nullptr;
  std::unique_ptr<fb::InputMessage> vars_input;
  std::unique_ptr<fb::InputMessage> all_vars_input;

  // Releases the prepared statements; later inserts throw DatabaseError.
  void ReleaseStatements() noexcept;
};

}  // namespace kalvo

#endif  // KALVO_DB_INSERT_BATCH_IMPL_H_
