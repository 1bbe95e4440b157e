// Creating, connecting and re-creating the working database on the real embedded engine.
#include "db/working_database.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "common/config.h"
#include "common/folders.h"
#include "db/db_test_support.h"

// Passed to posix_spawn, so the holder runs with this process's environment, including any engine
// variables the tests have set.
extern char** environ;

namespace kalvo {
namespace {

// path_ comes from FreshTestFolder, so it holds an apostrophe. The schema must have exactly the
// two user tables ALL_VARS and VARS.
TEST_F(WorkingDatabaseTest, CreatesTheSchemaInAFolderWithAnApostrophe) {
  EXPECT_NE(path_.string().find('\''), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_TRUE(db_.connected());
  EXPECT_EQ(db_.path(), path_);

  QueryResult tables = db_.Query(
      "select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 "
      "order by 1");
  ASSERT_EQ(tables.rows.size(), 2u);
  EXPECT_EQ(tables.rows[0][0], "ALL_VARS");
  EXPECT_EQ(tables.rows[1][0], "VARS");

  // The ? is bound to "ALL_VARS"; each row gives a column's name, type code, character length,
  // precision and scale.
  QueryResult columns = db_.Query(
      "select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$character_length, "
      "f.rdb$field_precision, f.rdb$field_scale from rdb$relation_fields rf "
      "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
      "where rf.rdb$relation_name = ? order by rf.rdb$field_position",
      {"ALL_VARS"});
  std::string layout;
  for (const auto& row : columns.rows) {
    // NULL parts print as "-"; for example, VAR_NUM reads as 16:-:18:-4, a BIGINT with precision
    // 18 and scale -4.
    layout += *row[0] + ":" + *row[1] + ":" + row[2].value_or("-") + ":" + row[3].value_or("-") +
              ":" + row[4].value_or("-") + " ";
  }
  // 14 = CHAR, 8 = INTEGER, 16 = BIGINT (NUMERIC(18,4)).
  EXPECT_EQ(layout,
            "VAR_ID:14:100:-:0 GROUP_NODE:14:20:-:0 GROUP_ID:14:20:-:0 DATATYPE:14:30:-:0 "
            "EXCELFILEV:14:10:-:0 EXCELSHEET:14:15:-:0 EXCELR:8:-:0:0 EXCELC:8:-:0:0 "
            "VAR_NUM:16:-:18:-4 VAR_TXT:14:255:-:0 OUT_TXT:14:255:-:0 VAR_MSG:14:255:-:0 "
            "IS_DUMMY:14:1:-:0 ");

  EXPECT_EQ(Scalar("select count(*) from rdb$relation_fields where rdb$relation_name = 'VARS'"),
            "6");
  EXPECT_EQ(Scalar("select list(trim(rdb$procedure_name), ',') from "
                   "(select rdb$procedure_name from rdb$procedures where rdb$system_flag = 0 "
                   "order by 1)"),
            "GET_VAL,GET_VAL_BY_GROUP_ID");
  // Each user index as name=table.column/unique flag, with a NULL flag shown as 0, so both VAR_ID
  // indexes are non-unique.
  EXPECT_EQ(Scalar("select list(trim(i.rdb$index_name) || '=' || trim(i.rdb$relation_name) || "
                   "'.' || trim(s.rdb$field_name) || '/' || coalesce(i.rdb$unique_flag, 0), ' ') "
                   "from (select * from rdb$indices where rdb$system_flag = 0 order by 1) i "
                   "join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name"),
            "ALL_VARS_IX_1=ALL_VARS.VAR_ID/0 VARS_IX_1=VARS.VAR_ID/0");
  // Page size 4096 and SQL dialect 3.
  EXPECT_EQ(Scalar("select mon$page_size || ' ' || mon$sql_dialect from mon$database"),
            "4096 3");
  EXPECT_EQ(Scalar("select trim(rdb$character_set_name) from rdb$database"), "WIN1250");
  // A temporary file: commits do not wait for the disk.
  EXPECT_EQ(Scalar("select mon$forced_writes from mon$database"), "0");
}

// A later run keeps the file: after Disconnect and Connect it deletes the rows, and it needs new
// prepared inserts on the new connection.
TEST_F(WorkingDatabaseTest, ALaterRunEmptiesTheTablesInsteadOfRecreating) {
  auto inserts = db_.PrepareInserts();
  inserts->Begin();
  ASSERT_TRUE(inserts->InsertVar({"A", "1", "", "", -1, -1}));
  inserts->InsertAllVar({"A", "", "", "n", "FIN", "List", 1, 1, "1", "", ""});
  inserts->Commit();
  // The batch goes before Disconnect, while its statements are still valid.
  inserts.reset();

  // The next run: the connection is closed, opened again and both tables emptied.
  db_.Disconnect();
  EXPECT_FALSE(db_.connected());
  db_.Connect(path_);
  std::string message;
  EXPECT_TRUE(db_.ExecNonQuery("delete from vars", &message)) << message;
  EXPECT_TRUE(db_.ExecNonQuery("delete from all_vars", &message)) << message;
  EXPECT_EQ(Scalar("select count(*) from vars"), "0");
  EXPECT_EQ(Scalar("select count(*) from all_vars"), "0");

  inserts = db_.PrepareInserts();
  ASSERT_TRUE(inserts->InsertVar({"B", "2", "", "", -1, -1}));
  // NUMERIC(18,4) reads back with four decimals, so 2 reads as "2.0000".
  EXPECT_EQ(Scalar("select trim(var_id) || '=' || var_num from vars"), "B=2.0000");
}

// Creating again over a file whose connection is closed replaces it with an empty database and
// leaves the new object unconnected.
TEST_F(WorkingDatabaseTest, ANewProgramRunReplacesAnOldDatabase) {
  std::string message;
  ASSERT_TRUE(db_.ExecNonQuery("insert into vars (var_id) values ('OLD')", &message)) << message;
  db_.Disconnect();

  WorkingDatabase next;  // the next program start, same file
  ASSERT_TRUE(next.CreateWorkingDatabase(path_, &message)) << message;
  EXPECT_FALSE(next.connected());
  next.Connect(path_);
  EXPECT_EQ(next.Query("select count(*) from vars").rows[0][0], "0");
}

// db_ is still connected, so creation is refused with the fixed message and the existing row
// stays.
TEST_F(WorkingDatabaseTest, ADatabaseStillOpenIsNotDeleted) {
  std::string message;
  ASSERT_TRUE(db_.ExecNonQuery("insert into vars (var_id) values ('OLD')", &message)) << message;
  WorkingDatabase other;
  EXPECT_FALSE(other.CreateWorkingDatabase(path_, &message));
  EXPECT_EQ(message, "Greška - brisanje stare baze.");
  EXPECT_EQ(Scalar("select count(*) from vars"), "1");
}

// Starts kalvo_db_holder on `path` and waits until it holds the database.
class Holder {
 public:
  // The child reads stdin from to_child and writes stdout to from_child. It closes the parent's
  // pipe ends, so its stdin reaches end-of-file once the parent closes stdin_; otherwise the
  // holder's read loop would never end.
  Holder(const std::filesystem::path& path, const std::string& text) {
    int to_child[2];
    int from_child[2];
    EXPECT_EQ(pipe(to_child), 0);
    EXPECT_EQ(pipe(from_child), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    // The holder gets the path and the text for its single ALL_VARS row with VAR_ID "HELD".
    std::string program = std::string(KALVO_BINARY_DIR) + "/bin/kalvo_db_holder";
    std::string path_text = path.string();
    char* argv[] = {program.data(), path_text.data(), const_cast<char*>(text.c_str()), nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends, so fgets returns null instead of blocking if the holder
    // exits without writing.
    close(to_child[0]);
    close(from_child[1]);
    stdin_ = to_child[1];
    FILE* out = fdopen(from_child[0], "r");
    char line[512] = {};
    // Blocks until the holder prints its first line, "held" once attached or "error ..." on
    // failure; fgets keeps the newline.
    if (fgets(line, sizeof(line), out) != nullptr) first_line_ = line;
    fclose(out);
  }
  ~Holder() { Release(); }
  // Closing the holder's stdin ends its loop, and waitpid waits until it has exited and released
  // the database. The -1 resets let the destructor call this again without effect.
  void Release() {
    if (stdin_ >= 0) close(stdin_);
    stdin_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const std::string& first_line() const { return first_line_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  std::string first_line_;
};

TEST_F(WorkingDatabaseTest, ADatabaseHeldByAnotherProcessIsLeftIntact) {
  // Only the holder may have the file open, so the refusal below comes from another process's
  // attachment.
  db_.Disconnect();
  Holder holder(path_, "Držim bazu");
  ASSERT_EQ(holder.first_line(), "held\n");
  auto size_before = std::filesystem::file_size(path_);

  WorkingDatabase second_copy;
  std::string message;
  EXPECT_FALSE(second_copy.CreateWorkingDatabase(path_, &message));
  EXPECT_EQ(message, "Greška - brisanje stare baze.");
  EXPECT_TRUE(std::filesystem::exists(path_));
  // An unchanged size shows the file was neither deleted nor made again.
  EXPECT_EQ(std::filesystem::file_size(path_), size_before);
  // While it is held, no one else can open it either.
  EXPECT_THROW(second_copy.Connect(path_), DatabaseError);

  holder.Release();
  db_.Connect(path_);
  // After release, the row the holder wrote reads back with its Croatian text intact.
  EXPECT_EQ(Scalar("select var_txt from all_vars where var_id = 'HELD'"), "Držim bazu");
}

// A short text, an empty file and 8192 bytes of one repeated value are each replaced by an empty
// working database.
TEST(WorkingDatabaseCreation, AFileThatIsNoDatabaseIsReplaced) {
  // A short text file, an empty file, and a page of bytes that is no database header.
  const std::string contents[] = {"not a database", "", std::string(8192, '\x5a')};
  for (const std::string& content : contents) {
    auto path = FreshTestFolder() / "kalvo.fdb";
    std::ofstream(path, std::ios::binary) << content;
    WorkingDatabase db;
    std::string message;
    ASSERT_TRUE(db.CreateWorkingDatabase(path, &message)) << message;
    db.Connect(path);
    EXPECT_EQ(db.Query("select count(*) from all_vars").rows[0][0], "0");
  }
}

// The parent folder does not exist: the message carries the engine's I/O error behind the
// "Greška:" prefix, and no file is made.
TEST(WorkingDatabaseCreation, AFailingCreateStatementGivesItsMessage) {
  auto path = FreshTestFolder() / "no such folder" / "kalvo.fdb";
  WorkingDatabase db;
  std::string message;
  EXPECT_FALSE(db.CreateWorkingDatabase(path, &message));
  EXPECT_EQ(message.rfind("Greška:DatabaseError : ", 0), 0u) << message;
  EXPECT_NE(message.find("I/O error"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Without a connection, ExecNonQuery and RunScalarCheck return false with a prefixed message,
// while Query and PrepareInserts throw DatabaseError.
TEST(WorkingDatabaseCreation, ConnectErrorsAndDisconnectedOperations) {
  WorkingDatabase db;
  EXPECT_THROW(db.Connect(FreshTestFolder() / "missing.fdb"), DatabaseError);
  EXPECT_FALSE(db.connected());
  db.Disconnect();  // harmless when not connected

  std::string message;
  EXPECT_FALSE(db.ExecNonQuery("delete from vars", &message));
  EXPECT_EQ(message.rfind("Non query failed:DatabaseError : ", 0), 0u) << message;
  EXPECT_FALSE(db.RunScalarCheck("select 1 from rdb$database", &message));
  EXPECT_EQ(message.rfind("Query failed:DatabaseError : ", 0), 0u) << message;
  EXPECT_THROW(static_cast<void>(db.Query("select 1 from rdb$database")), DatabaseError);
  EXPECT_THROW(static_cast<void>(db.PrepareInserts()), DatabaseError);
}

// New databases are copies of a prepared empty one; a prepared database someone changed (a check
// can attach it through an external data source) is never copied, so no run reaches a later one.
TEST(WorkingDatabaseCreation, AChangedPreparedDatabaseIsNeverCopied) {
  WorkingDatabase db;
  std::string message;
  ASSERT_TRUE(db.CreateWorkingDatabase(FreshTestFolder() / "first.fdb", &message)) << message;
  std::filesystem::path prepared;
  // Looks for the prepared empty database by its name prefix and .fdb extension in TempFolder; if
  // several match, the last one iterated is taken.
  for (const auto& entry : std::filesystem::directory_iterator(TempFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("kalvo-empty-", 0) == 0 && entry.path().extension() == ".fdb") {
      prepared = entry.path();
    }
  }
  ASSERT_FALSE(prepared.empty());
  // Changes the prepared copy: GET_VAL now returns 42 and VARS gets a row.
  db.Connect(prepared);
  ASSERT_TRUE(db.ExecNonQuery("create or alter procedure GET_VAL (VAR_ID char(100)) returns "
                              "(VAR_NUM numeric(18,4)) as begin VAR_NUM = 42; suspend; end",
                              &message))
      << message;
  ASSERT_TRUE(db.ExecNonQuery("insert into vars (var_id, var_num) values ('X', 1)", &message));
  db.Disconnect();

  const std::filesystem::path next = FreshTestFolder() / "next.fdb";
  ASSERT_TRUE(db.CreateWorkingDatabase(next, &message)) << message;
  db.Connect(next);
  // A NULL from GET_VAL and an empty VARS show that the new database was not copied from the
  // changed file.
  EXPECT_EQ(db.Query("select var_num from get_val('X')").rows[0][0], std::nullopt);
  EXPECT_EQ(db.Query("select count(*) from vars").rows[0][0], "0");
  db.Disconnect();
  EXPECT_TRUE(std::filesystem::exists(prepared));  // made again from the schema
}

// Runs kalvo_db_fill on a tmpfs of `megabytes` MiB mounted in a mount namespace of its own at a
// folder of the private temp folder; its output, or nullopt when no namespace can be made here.
std::optional<std::string> FillTinyDisk(int megabytes) {
  // Tries to make a user and mount namespace; where that fails, the caller skips the test instead
  // of failing it.
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) return std::nullopt;
  const std::filesystem::path mount = FreshTestFolder() / "disk";
  std::filesystem::create_directories(mount);
  const std::filesystem::path out = mount.parent_path() / "fill.out";
  const std::string helper = (std::filesystem::path(KALVO_BINARY_DIR) / "bin" / "kalvo_db_fill");
  // Inside the namespace, sh mounts a tmpfs of the given size (16 gives "size=16m") at $0, the
  // mount folder, then execs the helper $1 with that folder. Output goes to fill.out beside the
  // mount, so it is kept after the namespace ends.
  const std::string command = "unshare -rm sh -c 'mount -t tmpfs -o size=" +
                              std::to_string(megabytes) +
                              "m tmpfs \"$0\" && exec \"$1\" \"$0\"' \"" + mount.string() +
                              "\" \"" + helper + "\" > \"" + out.string() + "\" 2>&1";
  // The exit status is not checked; the result is judged only by the output text.
  std::system(command.c_str());
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

// A disk without room: too little at the start refuses the database with a Croatian message; a
// disk that fills up during the run gives the engine's error with a Croatian sentence before it.
TEST(WorkingDatabaseDisk, AFullDiskGivesAClearMessage) {
  // 16 MiB is below the 32 MiB the message asks for, so creation is refused before any rows are
  // written.
  std::optional<std::string> small = FillTinyDisk(16);
  if (!small) GTEST_SKIP() << "no mount namespace for a tmpfs here";
  EXPECT_EQ(small->rfind("refused Nema dovoljno mjesta na disku za privremenu bazu podataka u "
                         "mapi ",
                         0),
            0u)
      << *small;
  EXPECT_NE(small->find(": slobodno 16 MiB, potrebno najmanje 32 MiB."), std::string::npos)
      << *small;

  // 40 MiB is enough to create the database; then the helper's filler file takes the rest, so the
  // inserts fail. ASSERT is used because a namespace was already made above.
  std::optional<std::string> filled = FillTinyDisk(40);
  ASSERT_TRUE(filled);
  EXPECT_EQ(filled->rfind("error Nema dovoljno mjesta na disku za privremenu bazu podataka. ", 0),
            0u)
      << *filled;
}

// Without settings, both passwords are "masterkey"; each key overrides its own password only.
TEST(WorkingDatabaseSettings, PasswordsComeFromTheConfiguration) {
  Config config;
  DatabaseCredentials defaults = DatabaseCredentialsFromConfig(config);
  EXPECT_EQ(defaults.admin_password, "masterkey");
  EXPECT_EQ(defaults.password, "masterkey");
  config.Set("DatabaseAdminPassword", "a1");
  config.Set("DatabasePassword", "b2");
  DatabaseCredentials set = DatabaseCredentialsFromConfig(config);
  EXPECT_EQ(set.admin_password, "a1");
  EXPECT_EQ(set.password, "b2");
  EXPECT_EQ(WorkingDatabasePath(), TempFolder() / "kalvo.fdb");
}

TEST(WorkingDatabaseSettings, TheEngineLockFolderIsPrivate) {
  WorkingDatabase db;  // sets FIREBIRD_LOCK before the engine is first used
  const char* lock = std::getenv("FIREBIRD_LOCK");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(std::filesystem::path(lock), TempFolder() / "firebird-lock");
  // Masking with others_all checks that users other than the owner and group have no access.
  EXPECT_EQ(std::filesystem::status(lock).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);
}

}  // namespace
}  // namespace kalvo
