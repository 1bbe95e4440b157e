// Shared set-up of the working-database tests: a fresh database in the test's private temp
// folder.
#ifndef KALVO_TESTS_DB_DB_TEST_SUPPORT_H_
#define KALVO_TESTS_DB_DB_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/working_database.h"

namespace kalvo {

// A folder of its own for each test, under the private temp folder; its name holds an
// apostrophe, which the creation statement must quote, and a Croatian letter.
std::filesystem::path FreshTestFolder();

// A created and connected working database.
class WorkingDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The single value of a one-row, one-column query ("<NULL>" for NULL).
  std::string Scalar(const std::string& sql, const std::vector<std::string>& params = {});

  std::filesystem::path path_;
  WorkingDatabase db_;
};

}  // namespace kalvo

#endif  // KALVO_TESTS_DB_DB_TEST_SUPPORT_H_
