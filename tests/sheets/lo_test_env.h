// One LibreOffice per test program, shared by its tests and ended when the program ends.
#ifndef KALVO_TESTS_SHEETS_LO_TEST_ENV_H_
#define KALVO_TESTS_SHEETS_LO_TEST_ENV_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/number_format.h"
#include "sheets/libre_office.h"
#include "sheets/lo_workbook.h"

namespace kalvo {

class LoTestEnv : public ::testing::Environment {
 public:
  explicit LoTestEnv(NumberFormat format) : format_(std::move(format)) {}
  void SetUp() override;
  void TearDown() override;

  // The shared office (started in SetUp).
  static LibreOffice& Office();
  // Options like the shared office's, for tests that need an office of their own.
  static OfficeOptions Options();
  // A test workbook made at build time (e.g. "workbook.xls").
  static std::filesystem::path Workbook(const std::string& name);
  // An empty scratch folder for one test.
  static std::filesystem::path Scratch(const std::string& name);

 private:
  NumberFormat format_;
};

// Opens a workbook in the shared office as the backend's own type (for the inspection calls).
std::unique_ptr<LoWorkbook> OpenLo(const std::filesystem::path& path);

}  // namespace kalvo

#endif  // KALVO_TESTS_SHEETS_LO_TEST_ENV_H_
