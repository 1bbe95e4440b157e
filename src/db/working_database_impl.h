// The state behind WorkingDatabase, shared with InsertBatch. Internal to src/db.
#ifndef KALVO_DB_WORKING_DATABASE_IMPL_H_
#define KALVO_DB_WORKING_DATABASE_IMPL_H_

#include <algorithm>
#include <string>
#include <vector>

#include "common/errors.h"
#include "db/firebird_api.h"
#include "db/insert_batch_impl.h"
#include "db/working_database.h"

namespace kalvo {

inline constexpr unsigned kDialect = 3;
inline constexpr unsigned kMaxParameterBytes = 32765;  // the engine's VARCHAR limit

struct WorkingDatabase::Impl {
  Firebird::IAttachment* attachment = nullptr;
  // The explicit transaction of an InsertBatch, when one is open.
  Firebird::ITransaction* batch_transaction = nullptr;
  // While a ReadSession lives: the reads share `read_transaction` (started by the first).
  bool read_session = false;
  Firebird::ITransaction* read_transaction = nullptr;
  // Live insert batches: their statements are released before the attachment goes.
  std::vector<InsertBatch::Impl*> batches;

  Firebird::IAttachment* Require() const {
    if (attachment == nullptr) throw DatabaseError("Veza s radnom bazom nije otvorena.");
    return attachment;
  }

  // Runs `body` with the batch transaction when one is open, else a reading `body` in a read
  // session's transaction, else with a transaction of its own (read-only when asked) that is
  // committed after it (rolled back on error). A failure ends the read session's transaction,
  // so a cancelled or broken one is never used again.
  template <typename Body>
  void InTransaction(Firebird::ThrowStatusWrapper* status, Body&& body, bool read_only = false) {
    Firebird::IAttachment* att = Require();
    if (batch_transaction != nullptr) {
      body(att, batch_transaction);
      return;
    }
    if (read_only && read_session) {
      if (read_transaction == nullptr) {
        read_transaction = fb::StartTransaction(status, att, /*read_only=*/true);
      }
      try {
        body(att, read_transaction);
      } catch (...) {
        fb::RollbackQuietly(read_transaction);
        throw;
      }
      return;
    }
    Firebird::ITransaction* transaction = fb::StartTransaction(status, att, read_only);
    try {
      body(att, transaction);
      transaction->commit(status);  // releases it
    } catch (...) {
      fb::RollbackQuietly(transaction);
      throw;
    }
  }

  // Prepares `sql`, binds `params` and calls `row(rows, status, attachment, transaction)` for
  // every row until it returns false; `columns`, when given, receives the column names even when
  // there is no row. Outside a batch it reads in a read-only transaction of its own (the checks
  // and listings only read). Throws DatabaseError.
  template <typename RowFn>
  void ForEachRow(const std::string& sql, const std::vector<std::string>& params, RowFn&& row,
                  std::vector<std::string>* columns = nullptr) {
    fb::Status status;
    fb::Guard([&] {
      InTransaction(
          status.get(),
          [&](Firebird::IAttachment* att, Firebird::ITransaction* transaction) {
            Firebird::IStatement* statement = att->prepare(
                status.get(), transaction, static_cast<unsigned>(sql.size()), sql.c_str(),
                kDialect, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
            try {
              RunCursor(status.get(), att, transaction, statement, params, row, columns);
              statement->free(status.get());  // releases it
            } catch (...) {
              fb::Release(statement);
              throw;
            }
          },
          /*read_only=*/true);
    });
  }

  template <typename RowFn>
  static void RunCursor(Firebird::ThrowStatusWrapper* status, Firebird::IAttachment* att,
                        Firebird::ITransaction* transaction, Firebird::IStatement* statement,
                        const std::vector<std::string>& params,
                        RowFn& row, std::vector<std::string>* columns) {
    fb::TextRows rows(status, statement);
    if (rows.columns().empty()) throw DatabaseError("Naredba ne vraća redove.");
    if (columns != nullptr) *columns = rows.columns();
    Firebird::IMessageMetadata* described_input = statement->getInputMetadata(status);
    unsigned input_count = described_input->getCount(status);
    described_input->release();
    if (input_count != params.size()) {
      throw DatabaseError("Upit ima " + std::to_string(input_count) + " parametara, zadano " +
                          std::to_string(params.size()) + ".");
    }
    std::vector<fb::InputMessage::Field> fields;
    for (const std::string& param : params) {
      fields.push_back({false, static_cast<unsigned>(
                                   std::clamp<std::size_t>(param.size(), 1, kMaxParameterBytes))});
    }
    fb::InputMessage input(status, fields);
    for (unsigned i = 0; i < params.size(); ++i) {
      if (!input.SetText(i, params[i])) throw DatabaseError("Parametar upita je predugačak.");
    }
    Firebird::IResultSet* cursor = statement->openCursor(status, transaction,
                                               params.empty() ? nullptr : input.metadata(),
                                               params.empty() ? nullptr : input.buffer(),
                                               rows.metadata(), 0);
    try {
      while (cursor->fetchNext(status, rows.buffer()) == Firebird::IStatus::RESULT_OK) {
        if (!row(rows, status, att, transaction)) break;
      }
      cursor->close(status);  // releases it
    } catch (...) {
      fb::Release(cursor);
      throw;
    }
  }
};

}  // namespace kalvo

#endif  // KALVO_DB_WORKING_DATABASE_IMPL_H_
