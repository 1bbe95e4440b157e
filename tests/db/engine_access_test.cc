// The engine's confinement: a check (or any statement) reaches the working database and nothing
// else. Databases and files outside the private temp folder are refused and stay byte for byte as
// they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/folders.h"
#include "db/db_test_support.h"
#include "db/engine_environment.h"
#include "db/working_database.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// `text` as the inside of an SQL string literal.
std::string Quoted(const std::string& text) {
  std::string quoted;
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted;
}

// A scalar check that reads `statement` through EXECUTE STATEMENT ON EXTERNAL `target`; it passes
// only when the engine runs the statement there.
std::string ExternalCheck(const fs::path& target, const std::string& statement) {
  return "execute block returns (r integer) as declare n integer; begin "
         "execute statement '" + statement + "' on external '" + Quoted(target.string()) +
         "' as user 'SYSDBA' password 'masterkey' into :n; r = 1; suspend; end";
}

class EngineAccessTest : public WorkingDatabaseTest {
 protected:
  void SetUp() override {
    WorkingDatabaseTest::SetUp();
    // Another database of the user's, outside the private temp folder, with a row of its own.
    foreign_folder_ = TempFolder().parent_path() / ("foreign-" + std::to_string(getpid()));
    fs::remove_all(foreign_folder_);
    fs::create_directories(foreign_folder_);
    const fs::path made = FreshTestFolder() / "foreign.fdb";
    WorkingDatabase maker;
    std::string message;
    ASSERT_TRUE(maker.CreateWorkingDatabase(made, &message)) << message;
    maker.Connect(made);
    ASSERT_TRUE(maker.ExecNonQuery("insert into all_vars (var_id) values ('SECRET')", &message));
    maker.Disconnect();
    foreign_db_ = foreign_folder_ / "foreign.fdb";
    fs::copy_file(made, foreign_db_);
    foreign_text_ = foreign_folder_ / "notes.txt";
    std::ofstream(foreign_text_, std::ios::binary) << "private notes\n";
    db_bytes_ = Bytes(foreign_db_);
    text_bytes_ = Bytes(foreign_text_);
  }
  void TearDown() override {
    WorkingDatabaseTest::TearDown();
    EXPECT_EQ(Bytes(foreign_db_), db_bytes_) << "the foreign database was changed";
    EXPECT_EQ(Bytes(foreign_text_), text_bytes_) << "the foreign file was changed";
    fs::remove_all(foreign_folder_);
  }

  fs::path foreign_folder_;
  fs::path foreign_db_;
  fs::path foreign_text_;
  std::string db_bytes_;
  std::string text_bytes_;
};

TEST_F(EngineAccessTest, ExternalDataSourcesOutsideThePrivateFolderAreRefused) {
  std::string message;
  // The same statement on a database inside the private folder runs: only the place is refused.
  ASSERT_TRUE(db_.RunScalarCheck(ExternalCheck(path_, "select count(*) from all_vars"), &message))
      << message;

  const struct {
    const char* name;
    std::string sql;
  } cases[] = {
      {"read a foreign database", ExternalCheck(foreign_db_, "select count(*) from all_vars")},
      {"write a foreign database",
       "execute block returns (r integer) as begin execute statement "
       "'insert into all_vars (var_id) values (''HACKED'')' on external '" +
           foreign_db_.string() +
           "' as user 'SYSDBA' password 'masterkey' with autonomous transaction; r = 1; "
           "suspend; end"},
      {"attach a file that is no database",
       ExternalCheck(foreign_text_, "select count(*) from rdb$database")},
      {"create a database beside it",
       ExternalCheck(foreign_folder_ / "new.fdb", "select count(*) from rdb$database")},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(db_.RunScalarCheck(c.sql, &message)) << c.name;
    EXPECT_EQ(message.rfind("Query failed:DatabaseError : ", 0), 0u) << c.name << ": " << message;
    EXPECT_EQ(message.find("SECRET"), std::string::npos) << c.name;
  }
  EXPECT_FALSE(fs::exists(foreign_folder_ / "new.fdb"));
  // The working database goes on as usual.
  EXPECT_TRUE(db_.RunScalarCheck("select 1 from rdb$database", &message)) << message;
}

TEST_F(EngineAccessTest, OtherDatabasesAndExternalFilesCannotBeOpened) {
  WorkingDatabase other;
  EXPECT_THROW(other.Connect(foreign_db_), DatabaseError);
  std::string message;
  EXPECT_FALSE(other.CreateWorkingDatabase(foreign_folder_ / "made.fdb", &message));
  EXPECT_FALSE(fs::exists(foreign_folder_ / "made.fdb"));

  // An external table may be declared, but its file is neither read nor written; nor is a UDF
  // library called.
  ASSERT_TRUE(db_.ExecNonQuery("create table notes external file '" + foreign_text_.string() +
                                   "' (line char(14))",
                               &message))
      << message;
  EXPECT_FALSE(db_.RunScalarCheck("select count(*) from notes", &message));
  EXPECT_EQ(message.rfind("Query failed:DatabaseError : ", 0), 0u) << message;
  EXPECT_NE(message.find("not allowed by server configuration"), std::string::npos) << message;
  const fs::path spill = path_.parent_path() / "spill.txt";
  ASSERT_TRUE(db_.ExecNonQuery("create table spill external file '" + Quoted(spill.string()) +
                                   "' (line char(14))",
                               &message))
      << message;
  EXPECT_FALSE(db_.ExecNonQuery("insert into spill values ('x')", &message));
  EXPECT_NE(message.find("not allowed by server configuration"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(spill));
  ASSERT_TRUE(db_.ExecNonQuery("declare external function kalvo_abs double precision "
                               "returns double precision by value entry_point 'IB_UDF_abs' "
                               "module_name 'ib_udf'",
                               &message))
      << message;
  EXPECT_FALSE(db_.RunScalarCheck("select kalvo_abs(-1) from rdb$database", &message));
  EXPECT_EQ(message.rfind("Query failed:DatabaseError : ", 0), 0u) << message;
}

TEST(EngineEnvironment, TheEngineRootConfinesTheEngineToThePrivateFolder) {
  PrepareDatabaseEngine();
  const char* root = std::getenv("FIREBIRD");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(fs::path(root), TempFolder() / "firebird");
  EXPECT_EQ(Bytes(fs::path(root) / "firebird.conf"),
            PrivateEngineConfig(fs::canonical(TempFolder()), EngineProvider()));
  const std::string config = PrivateEngineConfig("/home/ana/.cache/kalvo/tmp", "Engine13");
  for (const char* line : {"DatabaseAccess = Restrict /home/ana/.cache/kalvo/tmp\n",
                           "ExternalFileAccess = None\n", "UdfAccess = None\n",
                           "TempDirectories = /home/ana/.cache/kalvo/tmp\n",
                           "Providers = Engine13\n"}) {
    EXPECT_NE(config.find(line), std::string::npos) << line;
  }
  // A folder name that would end or split a setting is refused, not written.
  for (const char* name : {"/tmp/a;/etc", "/tmp/a\nUdfAccess = Full", "/tmp/a#b"}) {
    EXPECT_THROW(PrivateEngineConfig(name, "Engine12"), IoError) << name;
  }
}

// The provider is the installed engine's own, and its plugin is a copy inside the private root
// (Firebird 4 refuses a plugin reached through a link elsewhere).
TEST(EngineEnvironment, TheEngineRootHoldsACopyOfTheInstalledEnginesPlugin) {
  const std::string& provider = EngineProvider();
  ASSERT_TRUE(provider == "Engine12" || provider == "Engine13") << provider;
  const fs::path plugins = fs::path(std::getenv("FIREBIRD")) / "plugins";
  EXPECT_FALSE(fs::is_symlink(plugins));
  const fs::path plugin = plugins / ("lib" + provider + ".so");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(plugin))) << plugin;
  // Only an engine newer than 3.0 has types to bind back to 3.0's.
  EXPECT_EQ(LegacyTypeBind().empty(), provider == "Engine12");
}

}  // namespace
}  // namespace kalvo
