// The working database: a temporary Firebird file (embedded engine, no server) that holds every
// position of one report run in the tables VARS and ALL_VARS, over which the checks run.
//
// One WorkingDatabase object is the program's one connection to it (the window's zcTemp). It is
// created once per program run by CreateWorkingDatabase and emptied at every later run with
// ExecNonQuery("delete from vars") / ExecNonQuery("delete from all_vars").
//
// Everything runs on one thread. Texts in and out are UTF-8; the file stores Windows-1250.
#ifndef KALVO_DB_WORKING_DATABASE_H_
#define KALVO_DB_WORKING_DATABASE_H_

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"

namespace kalvo {

class Config;
class InsertBatch;

// The two passwords of the working database, from the configuration and never written to a log.
// The embedded engine does not check them; "masterkey" is the engine's usual default, used when
// the configuration names none.
struct DatabaseCredentials {
  // Used to create the database and for the short-lived schema connection
  // (setting "DatabaseAdminPassword").
  std::string admin_password = "masterkey";
  // Used by the program's connection (setting "DatabasePassword").
  std::string password = "masterkey";
};

// Reads "DatabaseAdminPassword" and "DatabasePassword" from `config`; a missing setting keeps its
// default.
DatabaseCredentials DatabaseCredentialsFromConfig(const Config& config);

// The check time limit of the setting "CheckTimeoutSeconds" (whole seconds, 0 = no limit);
// WorkingDatabase::kDefaultCheckTimeout when the setting is missing or not a number.
std::chrono::milliseconds CheckTimeoutFromConfig(const Config& config);

// `temp_folder` + "kalvo.fdb": where the run keeps its working database.
std::filesystem::path WorkingDatabasePath(const std::filesystem::path& temp_folder);
// The same in TempFolder().
std::filesystem::path WorkingDatabasePath();

// The result of Query: column names (aliases) and every row as text.
struct QueryResult {
  std::vector<std::string> columns;
  // One entry per column; std::nullopt for NULL.
  std::vector<std::vector<std::optional<std::string>>> rows;
};

// How a value reads "as text" everywhere below: CHAR values without their trailing blanks,
// exact numerics with "." and without trailing fractional zeros ("2469.5000" -> "2469.5",
// "1.0000" -> "1"), floating point with up to 15 significant digits, other types as the engine
// converts them to text.
class WorkingDatabase {
 public:
  struct Impl;  // internal

  // Makes sure PrepareDatabaseEngine has run (db/engine_environment.h); throws IoError when it
  // fails.
  explicit WorkingDatabase(DatabaseCredentials credentials = {});
  ~WorkingDatabase();  // Disconnects.

  WorkingDatabase(const WorkingDatabase&) = delete;
  WorkingDatabase& operator=(const WorkingDatabase&) = delete;

  // Creates a fresh database at `path` with the schema (tables VARS, ALL_VARS, procedures GET_VAL,
  // GET_VAL_BY_GROUP_ID, two indexes). Disconnects this connection first and leaves it
  // disconnected. When the disk of `path` (or of the engine's lock folder) has less than 32 MiB
  // free, `message` says so in Croatian and nothing is created. An old file is removed only when
  // no one holds it; otherwise `message` = "Greška - brisanje stare baze." and nothing is created.
  // The first creation keeps an empty copy in TempFolder() that later creations copy instead of
  // running the schema again. A failing CREATE DATABASE gives
  // `message` = "Greška:DatabaseError : " + the engine's text. Returns true (message empty) on
  // success. A failing schema statement is not turned into a message: it throws DatabaseError.
  [[nodiscard]] bool CreateWorkingDatabase(const std::filesystem::path& path, std::string* message);

  // Connects to the database file at `path` (disconnecting first if connected).
  // Throws DatabaseError (engine text) when the file is missing, not a database or held by another
  // process.
  void Connect(const std::filesystem::path& path);
  // Disconnects; does nothing when not connected. A transaction still open is rolled back.
  void Disconnect() noexcept;
  bool connected() const;
  // The path of the last Connect or CreateWorkingDatabase (empty before).
  const std::filesystem::path& path() const { return path_; }

  // The statement operations. Each needs a connection, sends the text to the engine as it stands
  // (nothing in it is taken for a parameter), and commits by itself unless an InsertBatch of this
  // database has its transaction open, in which case it runs inside that transaction. They never
  // throw: every error becomes the result and the message. The two checks (and Query) only read:
  // outside a batch they run in a read-only transaction, and a statement without result columns
  // is refused unexecuted.

  // Executes one statement. True on success; otherwise false and
  // `message` = "Non query failed:DatabaseError : " + the engine's text.
  [[nodiscard]] bool ExecNonQuery(const std::string& sql, std::string* message);

  // The longest a check query (RunScalarCheck, RunLineCheck) may run; a query still running then
  // is cancelled by the engine and the check fails with "Query failed:DatabaseError : Upit je
  // prekinut jer je trajao dulje od " + seconds + " s (najdulje dopušteno trajanje provjere)."
  // Zero or less: no limit. Default kDefaultCheckTimeout.
  static constexpr std::chrono::milliseconds kDefaultCheckTimeout{120000};
  void set_check_timeout(std::chrono::milliseconds timeout) { check_timeout_ = timeout; }
  // Cancels the check query running now (within about 100 ms) and every later one, which fail
  // with "Query failed:DatabaseError : Upit je prekinut jer je izvođenje prekinuto." For ending
  // the program on a user's interrupt; async-signal-safe.
  static void CancelAllChecks() noexcept;
  // Lets the checks of a later run run again after CancelAllChecks (a window whose run the user
  // stopped). Call only while no check runs.
  static void ResumeChecks();
  std::chrono::milliseconds check_timeout() const { return check_timeout_; }

  // A scalar check: true when the query's first row's first column reads exactly "1" (message
  // cleared). No row, or any other value (NULL included): false and
  // "Greška - podaci ne odgovaraju specifikaciji:". An error: false and
  // "Query failed:DatabaseError : " + the engine's text + "\r" + `sql`.
  [[nodiscard]] bool RunScalarCheck(const std::string& sql, std::string* message);

  // A line check: true when the query returns no rows (message cleared). Otherwise false,
  // "Greška - podaci ne odgovaraju specifikaciji:", and the first column of every row that reads
  // as a 32-bit decimal integer (blanks around it allowed) is appended to `rows` without the
  // blanks, in row order (other rows add nothing). An error: false and
  // "Query failed:DatabaseError : " + the engine's text (no query text); rows gathered before the
  // error stay in `rows`.
  [[nodiscard]] bool RunLineCheck(const std::string& sql, std::vector<std::string>* rows,
                                  std::string* message);

  // Runs a query with `params` bound in order to its "?" markers (each passed as text; the engine
  // converts it to the marker's type) and returns all its columns and rows as text. Used by the
  // diagnostics page and the position listing of the checks. Throws DatabaseError on any error
  // (message = the engine's text). A marker takes the type the engine infers for it: where that
  // comes from a short operand (position(x in ?) gets the length of x) write
  // cast(? as varchar(8191)) instead.
  [[nodiscard]] QueryResult Query(const std::string& sql,
                                  const std::vector<std::string>& params = {});

  // Prepares a check query without running it, as a package is vetted before it is taken in:
  // true when the engine accepts `sql` as a query that returns rows. Otherwise false and
  // `message` = "Query failed:DatabaseError : " + the engine's text (or "Naredba ne vraća
  // redove." for a statement without result columns). Never throws.
  [[nodiscard]] bool PrepareCheck(const std::string& sql, std::string* message);

  // The rows of VARS or ALL_VARS whose position is named in a check's var_list:
  //   select * from <table> where position(trim(','||trim(var_id)||',')  in <L>)>0
  // where <L> is "," + the var_list without blanks and control characters at its ends + ",",
  // every double quote in it made a single quote, bound as a parameter (never pasted into the
  // text). Since the list is searched as one comma-framed text, a list with blanks after its
  // commas finds only its first position. Throws DatabaseError.
  enum class PositionTable { kVars, kAllVars };
  [[nodiscard]] QueryResult SelectPositions(PositionTable table, const std::string& var_list);

  // While it lives, the reading operations (the checks, Query, SelectPositions) outside an
  // InsertBatch transaction share one read-only transaction instead of starting one each, as a
  // run's check phase does; a failing statement ends that transaction and the next read starts
  // another. One at a time per database; it must go before the database does.
  class ReadSession {
   public:
    explicit ReadSession(WorkingDatabase& database);
    ~ReadSession();  // ends the shared transaction
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

   private:
    WorkingDatabase& database_;
  };

  // Prepares the run's two insert statements on this connection. The batch must be destroyed
  // before this object; after Disconnect its calls throw DatabaseError.
  // Throws DatabaseError when not connected or the statements cannot be prepared.
  [[nodiscard]] std::unique_ptr<InsertBatch> PrepareInserts();

 private:
  friend class InsertBatch;

  // Runs the check query `body` under the check time limit; `timed_out` is set when the limit
  // cancelled it.
  template <typename Body>
  void TimedCheck(bool* timed_out, Body&& body);

  DatabaseCredentials credentials_;
  std::chrono::milliseconds check_timeout_ = kDefaultCheckTimeout;
  std::filesystem::path path_;
  std::unique_ptr<Impl> impl_;
};

// One row of VARS (the values stored as numbers).
struct VarsRow {
  std::string var_id;
  // The value as text with "." as the decimal separator; the engine converts it to
  // NUMERIC(18,4). A text that is not a number makes the insert fail.
  std::string var_num;
  std::string group_node;  // empty for an ordinary position
  std::string group_id;    // the line-item row as decimal text; empty for an ordinary position
  int excelr = -1;         // -1 for an ordinary position
  int excelc = -1;
};

// One row of ALL_VARS (every position read, valid or not). VAR_NUM and OUT_TXT stay NULL.
struct AllVarsRow {
  std::string var_id;
  std::string group_node;
  std::string group_id;
  std::string datatype;
  std::string excelfilev;  // "FIN" or "DOD"
  std::string excelsheet;
  int excelr = 0;
  int excelc = 0;
  std::string var_txt;  // the cell text as read
  std::string var_msg;  // the validation message; empty for a valid value
  std::string is_dummy;  // "*" for a {DUMMY} line-item column; empty otherwise
};

// The run's two prepared insert statements:
//   insert into vars (var_id,var_num,group_node,group_id,excelr,excelc) values (?,?,?,?,?,?)
//   insert into all_vars (var_id,group_node,group_id,datatype,excelfilev,excelsheet,excelr,excelc,
//                         var_txt,var_msg,is_dummy) values (?,?,?,?,?,?,?,?,?,?,?)
// Empty texts are stored as empty texts, never NULL. Outside Begin/Commit every insert commits by
// itself; between them all inserts (and the statement operations of the database) share one
// transaction.
//
// A text longer than its column (counted in characters) is cut to the column's width, and a
// character that Windows-1250 cannot hold is stored as "?"; such a row is still stored and the
// insert's `warning` names the position, the column and what was lost (Croatian text for the run
// log). `warning` is cleared when nothing was lost; it may be null.
class InsertBatch {
 public:
  struct Impl;  // internal

  ~InsertBatch();  // Rolls back a transaction still open; releases the statements.

  InsertBatch(const InsertBatch&) = delete;
  InsertBatch& operator=(const InsertBatch&) = delete;

  // Starts the explicit transaction. Throws DatabaseError when one is already open or the
  // connection is gone.
  void Begin();
  // Commits the explicit transaction. Throws DatabaseError on failure or when none is open.
  void Commit();
  // Rolls the explicit transaction back; does nothing when none is open.
  void Rollback() noexcept;
  bool in_transaction() const;

  // Inserts one VARS row. False when the engine refuses it (a var_num that is not a number, for
  // example); `message` (may be null) then gets "Non query failed:DatabaseError : " + the engine's
  // text. Throws DatabaseError only when the connection is gone.
  [[nodiscard]] bool InsertVar(const VarsRow& row, std::string* message = nullptr,
                               std::string* warning = nullptr);

  // Inserts one ALL_VARS row, fitted to its columns as above. Throws DatabaseError when the engine
  // refuses it anyway (connection gone, engine failure).
  void InsertAllVar(const AllVarsRow& row, std::string* warning = nullptr);

 private:
  friend class WorkingDatabase;
  explicit InsertBatch(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace kalvo

#endif  // KALVO_DB_WORKING_DATABASE_H_
