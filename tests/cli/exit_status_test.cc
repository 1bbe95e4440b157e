// kalvo-cli's exit status over every way a run can end, with the marked copies saved or not:
// a copy that cannot be saved turns every end into status 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/cli/cli_args.h"
#include "app/cli/cli_view.h"
#include "sheets/fake_spreadsheet.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

struct ExitCase {
  RunEnd end;
  bool copies_saved;
  int status;
};

const ExitCase kExitCases[] = {
    {RunEnd::kCorrect, true, kExitCorrect},    {RunEnd::kCorrect, false, kExitStopped},
    {RunEnd::kIncorrect, true, kExitIncorrect}, {RunEnd::kIncorrect, false, kExitStopped},
    {RunEnd::kStopped, true, kExitStopped},    {RunEnd::kStopped, false, kExitStopped},
    {RunEnd::kFailed, true, kExitStopped},     {RunEnd::kFailed, false, kExitStopped},
};

// The view saves the marked workbooks (one of them failing when the copies cannot be saved), and
// the status follows from the run's end and what the view reports.
TEST(ExitStatusTest, RunEndTimesMarkedCopiesSaved) {
  const fs::path copies = fs::path(std::getenv("KALVO_TEMP")) / "exit_status" / "copies";
  fs::remove_all(copies.parent_path());
  for (const ExitCase& c : kExitCases) {
    SCOPED_TRACE(::testing::Message() << "end " << static_cast<int>(c.end) << ", copies saved "
                                      << c.copies_saved);
    FakeSpreadsheet fin("/in/FIN.xls");
    FakeSpreadsheet dod("/in/DOD.xls");
    if (!c.copies_saved) dod.FailOn("SaveCopy");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliView view(out, err, /*colors=*/false, /*progress=*/false, copies);
    view.ShowSpreadsheets(&fin, &dod);
    view.Finish();
    EXPECT_EQ(view.copies_ok(), c.copies_saved);
    EXPECT_EQ(ExitStatus(c.end, view.copies_ok()), c.status);
    // A copy that was not saved is said on standard error even in a pipe.
    EXPECT_EQ(std::ftell(err) > 0, !c.copies_saved);
    std::fclose(out);
    std::fclose(err);
  }
}

}  // namespace
}  // namespace kalvo
