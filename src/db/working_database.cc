#include "db/working_database.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>

#include "common/config.h"
#include "common/errors.h"
#include "common/folders.h"
#include "db/firebird_api.h"
#include "db/insert_batch_impl.h"
#include "db/schema.h"
#include "db/statement_timer.h"
#include "db/working_database_impl.h"

namespace kalvo {

using namespace Firebird;

namespace {

constexpr char kDataMismatch[] = "Greška - podaci ne odgovaraju specifikaciji:";
constexpr char kOldFileHeld[] = "Greška - brisanje stare baze.";

std::string ErrorMessage(const char* prefix, const std::exception& e) {
  return std::string(prefix) + ErrorTypeName(e) + " : " + e.what();
}

// `text` without blanks around it when it is a decimal integer that fits 32 bits (an optional
// sign, then digits); nullopt otherwise.
std::optional<std::string> AsInt32(const std::string& padded) {
  std::size_t first = padded.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::string text = padded.substr(first, padded.find_last_not_of(' ') - first + 1);
  std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (start == text.size()) return std::nullopt;
  if (!std::all_of(text.begin() + start, text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  errno = 0;
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || value < INT_MIN || value > INT_MAX) return std::nullopt;
  return text;
}

// True when an attach failed because the file is no (intact) database, and not because someone
// holds it.
bool IsNoDatabase(IStatus* status) {
  if (fb::HasError(status, isc_already_opened)) return false;  // held by another process
  for (long code : {isc_bad_db_format, isc_wrong_ods, isc_db_corrupt, isc_bad_checksum,
                    isc_io_error}) {
    if (fb::HasError(status, code)) return true;
  }
  return false;
}

// Removes the database file at `path` unless another process holds it: a database the engine
// can open is dropped through it, a file the engine cannot read as a database is unlinked; any
// other failure leaves the file alone. (Linux lets a held file be unlinked; its holder would
// lose it silently.) Errors are ignored; the caller looks whether the file is gone.
void RemoveOldDatabase(const std::filesystem::path& path, const std::string& password) {
  fb::Status status;
  IAttachment* attachment = nullptr;
  try {
    attachment = fb::Attach(status.get(), path, password);
  } catch (const FbException& e) {
    if (IsNoDatabase(e.getStatus())) {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
    return;
  } catch (const std::exception&) {
    return;
  }
  try {
    attachment->dropDatabase(status.get());  // releases the attachment on success
  } catch (const FbException&) {
    fb::DetachQuietly(attachment);  // someone else is attached: leave the file alone
  }
}

// The message of a check whose query ran past the time limit, or was cancelled with every other
// check (CancelAllChecks).
std::string TimedOutMessage(std::chrono::milliseconds limit) {
  if (fb::CancelAllRequested()) {
    return "Query failed:DatabaseError : Upit je prekinut jer je izvođenje prekinuto.";
  }
  long long seconds = (limit.count() + 999) / 1000;
  return std::string("Query failed:DatabaseError : Upit je prekinut jer je trajao dulje od ") +
         std::to_string(seconds) + " s (najdulje dopušteno trajanje provjere).";
}

std::string Quote(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

}  // namespace

DatabaseCredentials DatabaseCredentialsFromConfig(const Config& config) {
  DatabaseCredentials credentials;
  credentials.admin_password = config.Get("DatabaseAdminPassword", credentials.admin_password);
  credentials.password = config.Get("DatabasePassword", credentials.password);
  return credentials;
}

void WorkingDatabase::CancelAllChecks() { fb::RequestCancelAll(); }

void WorkingDatabase::ResumeChecks() { fb::ClearCancelAll(); }

std::chrono::milliseconds CheckTimeoutFromConfig(const Config& config) {
  const std::string text = config.Get("CheckTimeoutSeconds");
  if (text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return WorkingDatabase::kDefaultCheckTimeout;
  }
  return std::chrono::seconds(std::stoi(text));
}

std::filesystem::path WorkingDatabasePath() { return TempFolder() / "kalvo.fdb"; }

WorkingDatabase::WorkingDatabase(DatabaseCredentials credentials)
    : credentials_(std::move(credentials)), impl_(std::make_unique<Impl>()) {
  fb::Master();  // the lock folder is set before anything else touches the engine
}

WorkingDatabase::~WorkingDatabase() {
  Disconnect();
  for (InsertBatch::Impl* batch : impl_->batches) batch->database = nullptr;
}

bool WorkingDatabase::connected() const { return impl_->attachment != nullptr; }

void WorkingDatabase::Disconnect() {
  for (InsertBatch::Impl* batch : impl_->batches) batch->ReleaseStatements();
  fb::RollbackQuietly(impl_->batch_transaction);
  fb::DetachQuietly(impl_->attachment);
}

void WorkingDatabase::Connect(const std::filesystem::path& path) {
  Disconnect();
  path_ = path;
  fb::Status status;
  impl_->attachment =
      fb::Guard([&] { return fb::Attach(status.get(), path, credentials_.password); });
}

bool WorkingDatabase::CreateWorkingDatabase(const std::filesystem::path& path,
                                            std::string* message) {
  message->clear();
  Disconnect();
  path_ = path;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) RemoveOldDatabase(path, credentials_.admin_password);
  if (std::filesystem::exists(path, ec) || ec) {
    *message = kOldFileHeld;
    return false;
  }

  const std::string statement = "CREATE DATABASE " + Quote(path.string()) + " USER " +
                                Quote("sysdba") + " PASSWORD " +
                                Quote(credentials_.admin_password) +
                                " PAGE_SIZE 4096 DEFAULT CHARACTER SET WIN1250";
  try {
    fb::Status status;
    fb::Guard([&] {
      FB_BOOLEAN is_create = 0;
      fb::FileNameLocale file_names;
      IAttachment* created = fb::Master()->getUtilInterface()->executeCreateDatabase(
          status.get(), static_cast<unsigned>(statement.size()), statement.c_str(), kDialect,
          &is_create);
      created->detach(status.get());
    });
  } catch (const std::exception& e) {
    *message = ErrorMessage("Greška:", e);
    return false;
  }

  // The schema goes in through a connection of its own. The file is temporary, so it is also
  // switched to asynchronous writes here: a commit does not wait for the disk.
  fb::Status status;
  fb::Guard([&] {
    IAttachment* schema =
        fb::Attach(status.get(), path, credentials_.admin_password, /*no_forced_writes=*/true);
    try {
      for (const char* sql : kSchemaStatements) {
        ITransaction* transaction = fb::StartTransaction(status.get(), schema);
        try {
          schema->execute(status.get(), transaction, 0, sql, kDialect, nullptr, nullptr, nullptr,
                          nullptr);
          transaction->commit(status.get());
        } catch (...) {
          fb::RollbackQuietly(transaction);
          throw;
        }
      }
      // Detached here and attached again by Connect: on the attachment that created them the
      // procedures keep a plan made before the indexes existed.
      schema->detach(status.get());
    } catch (...) {
      fb::DetachQuietly(schema);
      throw;
    }
  });
  return true;
}

template <typename Body>
void WorkingDatabase::TimedCheck(bool* timed_out, Body&& body) {
  bool fired = false;
  {
    fb::StatementTimer timer(impl_->attachment, check_timeout_);
    try {
      body();
    } catch (...) {
      *timed_out = timer.fired();
      throw;
    }
    fired = timer.fired();
  }
  if (fired) {
    // The cancel came just as the statement ended; the engine may still hold it for the next
    // operation of the attachment, which this trivial query takes.
    try {
      impl_->ForEachRow("select 1 from rdb$database", {},
                        [](fb::TextRows&, ThrowStatusWrapper*, IAttachment*, ITransaction*) {
                          return false;
                        });
    } catch (const std::exception&) {
    }
  }
}

bool WorkingDatabase::ExecNonQuery(const std::string& sql, std::string* message) {
  try {
    fb::Status status;
    fb::Guard([&] {
      impl_->InTransaction(status.get(), [&](IAttachment* att, ITransaction* transaction) {
        att->execute(status.get(), transaction, static_cast<unsigned>(sql.size()), sql.c_str(),
                     kDialect, nullptr, nullptr, nullptr, nullptr);
      });
    });
    return true;
  } catch (const std::exception& e) {
    *message = ErrorMessage("Non query failed:", e);
    return false;
  }
}

bool WorkingDatabase::RunScalarCheck(const std::string& sql, std::string* message) {
  message->clear();
  bool timed_out = false;
  try {
    bool any_row = false;
    std::optional<std::string> first;
    TimedCheck(&timed_out, [&] {
      impl_->ForEachRow(sql, {}, [&](fb::TextRows& rows, ThrowStatusWrapper* status,
                                     IAttachment* att, ITransaction* tx) {
        any_row = true;
        first = rows.Value(status, 0, att, tx);
        return false;
      });
    });
    if (any_row && first && *first == "1") return true;
    *message = kDataMismatch;
    return false;
  } catch (const std::exception& e) {
    *message = (timed_out ? TimedOutMessage(check_timeout_) : ErrorMessage("Query failed:", e)) +
               "\r" + sql;
    return false;
  }
}

bool WorkingDatabase::RunLineCheck(const std::string& sql, std::vector<std::string>* rows,
                                   std::string* message) {
  message->clear();
  bool timed_out = false;
  try {
    bool any_row = false;
    TimedCheck(&timed_out, [&] {
      impl_->ForEachRow(sql, {}, [&](fb::TextRows& text_rows, ThrowStatusWrapper* status,
                                     IAttachment* att, ITransaction* tx) {
        if (!any_row) *message = kDataMismatch;
        any_row = true;
        std::optional<std::string> first = text_rows.Value(status, 0, att, tx);
        if (first) {
          if (std::optional<std::string> number = AsInt32(*first)) rows->push_back(*number);
        }
        return true;
      });
    });
    return !any_row;
  } catch (const std::exception& e) {
    *message = timed_out ? TimedOutMessage(check_timeout_) : ErrorMessage("Query failed:", e);
    return false;
  }
}

QueryResult WorkingDatabase::Query(const std::string& sql, const std::vector<std::string>& params) {
  QueryResult result;
  impl_->ForEachRow(
      sql, params,
      [&](fb::TextRows& rows, ThrowStatusWrapper* status, IAttachment* att, ITransaction* tx) {
        std::vector<std::optional<std::string>> values;
        for (unsigned i = 0; i < rows.columns().size(); ++i) {
          values.push_back(rows.Value(status, i, att, tx));
        }
        result.rows.push_back(std::move(values));
        return true;
      },
      &result.columns);
  return result;
}

QueryResult WorkingDatabase::SelectPositions(PositionTable table, const std::string& var_list) {
  std::size_t first = 0;
  std::size_t last = var_list.size();
  while (first < last && static_cast<unsigned char>(var_list[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(var_list[last - 1]) <= ' ') --last;
  std::string framed = "," + var_list.substr(first, last - first) + ",";
  std::replace(framed.begin(), framed.end(), '"', '\'');
  const char* name = table == PositionTable::kVars ? "vars" : "all_vars";
  return Query(std::string("select * from ") + name +
                   " where position(trim(','||trim(var_id)||',')  in cast(? as varchar(8191)))>0",
               {framed});
}

}  // namespace kalvo
