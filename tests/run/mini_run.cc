/*
 * Builds the shared fixture for the run driver's tests. SetUp makes a fresh folder, adds the FIN
 * and DOD workbooks to the fake spreadsheet application and fills them. It then creates the run on
 * the recording view and fills its settings. Request builds a run request that points at those
 * same files.
 */
#include "run/mini_run.h"

#include <cstdlib>

#include "run/mini_settings.h"

namespace kalvo::testing {

namespace fs = std::filesystem;

void MiniRunTest::SetUp() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // KALVO_TEMP must be set. Suite and test name keep each test's files apart, and remove_all
  // clears what an earlier run of the same test left behind.
  root_ = fs::path(std::getenv("KALVO_TEMP")) / test->test_suite_name() / test->name();
  fs::remove_all(root_);
  fs::create_directories(root_ / "out");
  fin_ = &app_.Add(root_ / "FIN.xls");
  dod_ = &app_.Add(root_ / "DOD.xls");
  BuildMiniFin(*fin_);
  BuildMiniDod(*dod_);
  // The run is created only after the workbooks exist, and it reports through view_, so tests can
  // inspect every call the run made.
  run_ = std::make_unique<ReportRun>(view_);
  FillMiniSettings(run_->settings());
}

RunRequest MiniRunTest::Request(const std::string& type) {
  RunRequest r;
  r.report_type = type;
  r.period = 2;
  r.year = 2025;
  r.fin_path = root_ / "FIN.xls";
  r.dod_path = root_ / "DOD.xls";
  r.output_path = root_ / "out" / "R.xml";
  r.institution_code = "1234";
  // The run opens workbooks through app_, so fin_path and dod_path must equal the paths added in
  // SetUp.
  r.spreadsheets = &app_;
  return r;
}

}  // namespace kalvo::testing
