// The run driver's fixture on the mini report: the clean FIN and DOD workbooks in the in-memory
// spreadsheet and a run with the mini settings, in a folder of the test's own.
#ifndef KALVO_TESTS_RUN_MINI_RUN_H_
#define KALVO_TESTS_RUN_MINI_RUN_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "run/recording_view.h"
#include "run/report_run.h"
#include "sheets/fake_spreadsheet.h"

namespace kalvo::testing {

class MiniRunTest : public ::testing::Test {
 protected:
  // A fresh folder KALVO_TEMP/<suite>/<test> with an empty out/, the workbooks FIN.xls and
  // DOD.xls there and the run's settings filled.
  void SetUp() override;

  // A request of `type` ("T" or "G") for period 2 of 2025 on the two workbooks, written to
  // out/R.xml.
  RunRequest Request(const std::string& type);

  std::filesystem::path root_;
  RecordingView view_;
  FakeSpreadsheetApplication app_;
  FakeSpreadsheet* fin_ = nullptr;
  FakeSpreadsheet* dod_ = nullptr;
  std::unique_ptr<ReportRun> run_;
};

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_RUN_MINI_RUN_H_
