#include "app/cli/cli_view.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kalvo {
namespace {

std::string Captured(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  return text;
}

TEST(CliViewTest, OneLinePerLogLineColouredOnlyOnRequest) {
  for (bool colors : {false, true}) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CliView view(out, err, colors, /*progress=*/false, std::nullopt);
    view.AddLogLine("Grešaka:", kLogBlack);
    view.AppendLogText("2", kLogDarkRed);
    view.AddLogLine("", kLogBlack);
    view.SetProgressMaximum(10);
    view.SetProgressPosition(5);
    view.AddLogLine("Izvještaj je ispravan!", kLogGreen);
    view.ReportError("nešto");  // already in the log: not repeated into a pipe
    view.Finish();
    if (colors) {
      EXPECT_EQ(Captured(out),
                "Grešaka:\x1b[31m" "2\x1b[0m\n\n\x1b[32mIzvještaj je ispravan!\x1b[0m\n");
    } else {
      EXPECT_EQ(Captured(out), "Grešaka:2\n\nIzvještaj je ispravan!\n");
    }
    EXPECT_EQ(Captured(err), "");  // no progress bar outside a terminal
    std::fclose(out);
    std::fclose(err);
  }
}

TEST(CliViewTest, ProgressBarOnlyWhenAsked) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  CliView view(out, err, false, /*progress=*/true, std::nullopt);
  view.SetProgressMaximum(4);
  view.SetProgressPosition(2);
  view.AddLogLine("a", kLogBlack);
  view.Finish();
  std::string bar = Captured(err);
  EXPECT_NE(bar.find("50%"), std::string::npos);
  EXPECT_EQ(Captured(out), "a\n");
  std::fclose(out);
  std::fclose(err);
}

// The warning that the workbooks look exchanged is in the log and, once, on standard error; when
// the log itself goes to standard error it is not written twice.
TEST(CliViewTest, SwappedWorkbooksWarningAlsoOnStandardError) {
  const std::string warning =
      "UPOZORENJE: Radna knjiga [FIN] nema ni jedan od sheetova koje postavke za nju očekuju; "
      "jesu li datoteke FIN i DOD možda zamijenjene?";
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  CliView view(out, err, false, /*progress=*/false, std::nullopt);
  view.AddLogLine("Generiranje izvještaja...", kLogBlack);
  view.AddLogLine(warning, kLogDarkRed);
  view.Finish();
  EXPECT_EQ(Captured(out), "Generiranje izvještaja...\n" + warning + "\n");
  EXPECT_EQ(Captured(err), "kalvo-cli: " + warning + "\n");
  std::fclose(out);
  std::fclose(err);

  std::FILE* both = std::tmpfile();
  CliView on_err(both, both, false, /*progress=*/false, std::nullopt);
  on_err.AddLogLine(warning, kLogDarkRed);
  on_err.Finish();
  EXPECT_EQ(Captured(both), warning + "\n");
  std::fclose(both);
}

}  // namespace
}  // namespace kalvo
