/*
 * Implements the shared fixture: each test gets a new folder under TempFolder, with a working
 * database created and connected in it, and TearDown disconnects it. Scalar runs a query that must
 * yield exactly one row and returns its first value as text.
 */
#include "db/db_test_support.h"

#include <unistd.h>

#include "common/folders.h"

namespace kalvo {

std::filesystem::path FreshTestFolder() {
  // Counter, process id and test name together keep folders distinct between tests of one run and
  // between processes running at the same time.
  static int counter = 0;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info ? info->name() : "test") + "_" + std::to_string(getpid()) +
                     "_" + std::to_string(++counter);
  auto dir = TempFolder() / ("it's Šime " + name);
  // Clears anything left under the same name before the folder is made again.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void WorkingDatabaseTest::SetUp() {
  path_ = FreshTestFolder() / "kalvo.fdb";
  // Seeded with text, so the next assertion proves that a successful creation empties the message.
  std::string message = "not cleared";
  ASSERT_TRUE(db_.CreateWorkingDatabase(path_, &message)) << message;
  ASSERT_EQ(message, "");
  db_.Connect(path_);
}

void WorkingDatabaseTest::TearDown() { db_.Disconnect(); }

std::string WorkingDatabaseTest::Scalar(const std::string& sql,
                                        const std::vector<std::string>& params) {
  QueryResult result = db_.Query(sql, params);
  EXPECT_EQ(result.rows.size(), 1u) << sql;
  // Returns a marker instead of indexing an empty result; the EXPECT above has already recorded
  // the failure.
  if (result.rows.empty() || result.rows[0].empty()) return "<no row>";
  return result.rows[0][0].value_or("<NULL>");
}

}  // namespace kalvo
