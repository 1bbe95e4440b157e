#include "db/working_database.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/config.h"
#include "common/errors.h"
#include "common/folders.h"
#include "db/firebird_api.h"
#include "db/insert_batch_impl.h"
#include "db/schema.h"
#include "db/statement_timer.h"
#include "db/working_database_impl.h"
#include "text/trim.h"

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
  std::string text(TrimSpaces(padded));
  if (text.empty()) return std::nullopt;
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

// The options of CREATE DATABASE after the file, user and password.
constexpr char kCreateOptions[] = " PAGE_SIZE 4096 DEFAULT CHARACTER SET WIN1250";

// The least free room for a new working database (its file, the engine's lock and sort files).
constexpr std::uintmax_t kMinFreeBytes = 32u << 20;

// False (and `message` set) when the file system of `folder`, or of the engine's lock folder,
// has less than kMinFreeBytes free: the engine would fail inside its files (or die) later.
bool EnoughFreeSpace(const std::filesystem::path& folder, std::string* message) {
  std::vector<std::filesystem::path> folders = {folder};
  if (const char* lock = std::getenv("FIREBIRD_LOCK"); lock != nullptr && *lock != '\0') {
    folders.emplace_back(lock);
  }
  for (const auto& checked : folders) {
    std::error_code ec;
    const std::filesystem::space_info space = std::filesystem::space(checked, ec);
    if (ec || space.available >= kMinFreeBytes) continue;  // unknown: the engine will tell
    *message = "Nema dovoljno mjesta na disku za privremenu bazu podataka u mapi " +
               checked.string() + ": slobodno " + std::to_string(space.available >> 20) +
               " MiB, potrebno najmanje " + std::to_string(kMinFreeBytes >> 20) + " MiB.";
    return false;
  }
  return true;
}

// The FNV-1a hash of `bytes` as 16 hexadecimal digits.
std::string Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The bytes of the file at `path`; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return in ? bytes.str() : std::string();
}

// The prepared empty database that new working databases are copied from: made by the first
// creation (CREATE DATABASE and the schema take far longer than a copy); its name changes with
// the schema. Beside it, "<name>.fnv" holds the hash of its bytes: a copy whose bytes differ
// (someone attached and changed it: a check could, through an external data source) is never
// used, so nothing a run did can reach a later run's database.
std::filesystem::path PreparedDatabasePath() {
  std::string schema = kCreateOptions;
  for (const char* sql : kSchemaStatements) schema += sql;
  return TempFolder() / ("kalvo-empty-" + Fnv1a(schema) + ".fdb");
}

std::filesystem::path HashFileOf(const std::filesystem::path& database) {
  std::filesystem::path hash = database;
  hash += ".fnv";
  return hash;
}

// Copies the prepared empty database to `path` (which does not exist) and makes sure it is the
// one prepared and that the engine opens the copy. False when there is no prepared database or
// the copy is unusable (the copy is removed then, and so is a prepared database that was
// changed or that the engine cannot read).
bool CopyPreparedDatabase(const std::filesystem::path& path, const std::string& password) {
  std::error_code ec;
  const std::filesystem::path prepared = PreparedDatabasePath();
  if (!std::filesystem::exists(prepared, ec)) return false;
  if (!std::filesystem::copy_file(prepared, path, ec)) {
    std::filesystem::remove(path, ec);
    return false;
  }
  if (Fnv1a(FileBytes(path)) != FileBytes(HashFileOf(prepared))) {
    std::filesystem::remove(path, ec);
    std::filesystem::remove(prepared, ec);
    return false;
  }
  try {
    fb::Status status;
    IAttachment* attachment = fb::Attach(status.get(), path, password);
    attachment->detach(status.get());
    return true;
  } catch (const FbException& e) {
    // Refused there (a folder the engine may not use): creating it gives the engine's message.
    if (IsNoDatabase(e.getStatus())) std::filesystem::remove(prepared, ec);
  } catch (...) {
  }
  std::filesystem::remove(path, ec);
  return false;
}

// Keeps a copy of the new, empty, detached database at `path` as the prepared database with the
// hash of its bytes, each put in place in one step (parallel runs may copy it at the same time).
// Failures are ignored.
void SavePreparedDatabase(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::path prepared = PreparedDatabasePath();
  if (std::filesystem::exists(prepared, ec)) return;
  const std::string suffix = ".new" + std::to_string(getpid());
  std::filesystem::path copy = prepared;
  copy += suffix;
  std::filesystem::path hash = HashFileOf(prepared);
  hash += suffix;
  if (std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing,
                                 ec)) {
    std::ofstream(hash, std::ios::binary | std::ios::trunc) << Fnv1a(FileBytes(copy));
    std::filesystem::rename(hash, HashFileOf(prepared), ec);
    if (!ec) std::filesystem::rename(copy, prepared, ec);
  }
  std::filesystem::remove(copy, ec);
  std::filesystem::remove(hash, ec);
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

void WorkingDatabase::CancelAllChecks() noexcept { fb::RequestCancelAll(); }

void WorkingDatabase::ResumeChecks() { fb::ClearCancelAll(); }

std::chrono::milliseconds CheckTimeoutFromConfig(const Config& config) {
  const std::string text = config.Get("CheckTimeoutSeconds");
  if (text.empty() || text.size() > 6 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return WorkingDatabase::kDefaultCheckTimeout;
  }
  return std::chrono::seconds(std::stoi(text));
}

std::filesystem::path WorkingDatabasePath(const std::filesystem::path& temp_folder) {
  return temp_folder / "kalvo.fdb";
}

std::filesystem::path WorkingDatabasePath() { return WorkingDatabasePath(TempFolder()); }

WorkingDatabase::WorkingDatabase(DatabaseCredentials credentials)
    : credentials_(std::move(credentials)), impl_(std::make_unique<Impl>()) {
  fb::Master();  // the lock folder is set before anything else touches the engine
}

WorkingDatabase::~WorkingDatabase() {
  Disconnect();
  for (InsertBatch::Impl* batch : impl_->batches) batch->database = nullptr;
}

bool WorkingDatabase::connected() const { return impl_->attachment != nullptr; }

void WorkingDatabase::Disconnect() noexcept {
  for (InsertBatch::Impl* batch : impl_->batches) batch->ReleaseStatements();
  fb::RollbackQuietly(impl_->batch_transaction);
  fb::RollbackQuietly(impl_->read_transaction);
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
  if (!EnoughFreeSpace(path.parent_path(), message)) return false;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) RemoveOldDatabase(path, credentials_.admin_password);
  if (std::filesystem::exists(path, ec) || ec) {
    *message = kOldFileHeld;
    return false;
  }
  if (CopyPreparedDatabase(path, credentials_.admin_password)) return true;

  const std::string statement = "CREATE DATABASE " + Quote(path.string()) + " USER " +
                                Quote("sysdba") + " PASSWORD " +
                                Quote(credentials_.admin_password) + kCreateOptions;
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
  SavePreparedDatabase(path);
  return true;
}

template <typename Body>
void WorkingDatabase::TimedCheck(bool* timed_out, Body&& body) {
  fb::StatementTimer timer(impl_->attachment, check_timeout_);
  try {
    body();
  } catch (...) {
    // Disarmed before it is asked: a timer still running could fire after the question.
    *timed_out = timer.Disarm();
    if (*timed_out) fb::ClearPendingCancel(impl_->attachment);
    throw;
  }
  // The cancel may have come just as the statement ended; the engine would hold it for the
  // attachment's next operation, an innocent check.
  if (timer.Disarm()) fb::ClearPendingCancel(impl_->attachment);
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

bool WorkingDatabase::PrepareCheck(const std::string& sql, std::string* message) {
  message->clear();
  try {
    fb::Status status;
    fb::Guard([&] {
      impl_->InTransaction(
          status.get(),
          [&](IAttachment* att, ITransaction* transaction) {
            IStatement* statement =
                att->prepare(status.get(), transaction, static_cast<unsigned>(sql.size()),
                             sql.c_str(), kDialect, IStatement::PREPARE_PREFETCH_METADATA);
            unsigned columns = 0;
            try {
              IMessageMetadata* output = statement->getOutputMetadata(status.get());
              columns = output->getCount(status.get());
              output->release();
              statement->free(status.get());  // releases it
            } catch (...) {
              fb::Release(statement);
              throw;
            }
            if (columns == 0) throw DatabaseError("Naredba ne vraća redove.");
          },
          /*read_only=*/true);
    });
    return true;
  } catch (const std::exception& e) {
    *message = ErrorMessage("Query failed:", e);
    return false;
  }
}

WorkingDatabase::ReadSession::ReadSession(WorkingDatabase& database) : database_(database) {
  database_.impl_->read_session = true;
}

WorkingDatabase::ReadSession::~ReadSession() {
  database_.impl_->read_session = false;
  fb::RollbackQuietly(database_.impl_->read_transaction);  // it only read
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
