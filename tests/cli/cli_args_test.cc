/*
 * Tests ParseCliArgs, which turns an argument list into a parsed command or sets an error message
 * in Croatian, and ExitStatus. Most run cases start from the smallest valid run in Base() and
 * append, drop or replace arguments. Other cases cover commands besides run, the compare options
 * and the use of one file under two names.
 */
#include "app/cli/cli_args.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "text/text_file.h"

namespace kalvo {
namespace {

// Index 8 holds the --out value, and the last two entries are the --out pair, so dropping one pair
// leaves --out missing.
std::vector<std::string> Base() {
  return {"run", "--type", "T", "--fin", "/d/F.xls", "--dod", "/d/D.xls", "--out", "/o/r"};
}

TEST(CliArgsTest, OneFileUnderTwoNamesIsTheSameWorkbook) {
  namespace fs = std::filesystem;
  // The files live under the folder named by the KALVO_TEMP environment variable.
  const fs::path root = fs::path(std::getenv("KALVO_TEMP")) / "same-file";
  fs::create_directories(root / "sub");
  WriteFileBytes(root / "a.xls", "x");
  WriteFileBytes(root / "b.xls", "x");
  // The old link is removed first because create_symlink fails when the name already exists, as it
  // does on a second run.
  fs::remove(root / "link.xls");
  fs::create_symlink(root / "a.xls", root / "link.xls");
  // The "sub/.." spelling and the symlink both name a.xls, and both are refused. The separate
  // b.xls is accepted even though its content "x" is the same, so files are compared by identity,
  // not by content.
  const std::pair<fs::path, fs::path> same[] = {{root / "a.xls", root / "sub" / ".." / "a.xls"},
                                                {root / "a.xls", root / "link.xls"}};
  for (const auto& [fin, dod] : same) {
    std::string error;
    EXPECT_FALSE(ParseCliArgs({"run", "--type", "T", "--fin", fin.string(), "--dod", dod.string(),
                               "--out", "/o/r"},
                              &error))
        << dod;
    EXPECT_EQ(error, "Morate odabrati različite datoteke!");
  }
  std::string error;
  EXPECT_TRUE(ParseCliArgs({"run", "--type", "T", "--fin", (root / "a.xls").string(), "--dod",
                            (root / "b.xls").string(), "--out", "/o/r"},
                           &error))
      << error;
}

TEST(CliArgsTest, DefaultsAndChecksOfTheFileDialogs) {
  std::string error;
  auto a = ParseCliArgs(Base(), &error);
  ASSERT_TRUE(a) << error;
  // ".xml" is added to an --out path that has none.
  EXPECT_EQ(a->out, "/o/r.xml");
  EXPECT_EQ(a->period, 1);
  EXPECT_FALSE(a->year);
  EXPECT_FALSE(a->institution);
  EXPECT_FALSE(a->nocolors || a->nocomments || a->sql);

  auto args = Base();
  args.insert(args.end(), {"--period", "3", "--year", "2024", "--institution", "12345",
                           "--company", "X d.o.o.", "--settings", "/s/k.xmb", "--nocolors",
                           "--nocomments", "--sql", "--marked-copies", "/m", "--json", "-"});
  args[8] = "/o/R.XML";
  a = ParseCliArgs(args, &error);
  ASSERT_TRUE(a) << error;
  // An upper-case ".XML" suffix counts as an extension, so nothing is appended.
  EXPECT_EQ(a->out, "/o/R.XML");
  EXPECT_EQ(a->period, 3);
  EXPECT_EQ(a->year, 2024);
  EXPECT_EQ(a->institution, "12345");
  EXPECT_EQ(a->company, "X d.o.o.");
  EXPECT_EQ(a->settings, "/s/k.xmb");
  EXPECT_EQ(a->marked_copies, "/m");
  EXPECT_EQ(a->json, "-");
  EXPECT_TRUE(a->nocolors && a->nocomments && a->sql);
}

TEST(CliArgsTest, CommandsBesideRun) {
  const struct {
    std::vector<std::string> args;
    CliCommand command;
    std::string target;
    std::optional<std::string> settings;
  } cases[] = {
      {{"--help"}, CliCommand::kHelp, "", {}},
      {{"run", "--type", "T", "--help"}, CliCommand::kHelp, "", {}},
      {{"--version"}, CliCommand::kVersion, "", {}},
      {{"demo"}, CliCommand::kDemo, "kalvo-demo", {}},
      {{"demo", "/tmp/d"}, CliCommand::kDemo, "/tmp/d", {}},
      {{"settings", "install", "novi.xmb"}, CliCommand::kSettingsInstall, "novi.xmb", {}},
      {{"settings", "show"}, CliCommand::kSettingsShow, "", {}},
      {{"settings", "show", "--settings", "p.xmb"}, CliCommand::kSettingsShow, "", "p.xmb"},
      {{"settings", "restore"}, CliCommand::kSettingsRestore, "", {}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto a = ParseCliArgs(c.args, &error);
    ASSERT_TRUE(a) << c.args[0] << ": " << error;
    EXPECT_EQ(a->command, c.command) << c.args[0];
    EXPECT_EQ(a->target, c.target) << c.args[0];
    EXPECT_EQ(a->settings, c.settings) << c.args[0];
  }
}

// --force takes a package in whose checks do not prepare; before or after the file.
TEST(CliArgsTest, SettingsInstallForce) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"settings", "install", "--force", "p.xmb"},
        {"settings", "install", "p.xmb", "--force"}}) {
    std::string error;
    auto a = ParseCliArgs(args, &error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->command, CliCommand::kSettingsInstall);
    EXPECT_EQ(a->target, "p.xmb");
    EXPECT_TRUE(a->force);
  }
  std::string error;
  // Without --force the flag stays false.
  EXPECT_FALSE(ParseCliArgs({"settings", "install", "p.xmb"}, &error)->force);
}

TEST(CliArgsTest, CompareWithItsOptions) {
  std::string error;
  // Positional reports may sit between options. "12,5" is read with a decimal comma as 12.5, and
  // an explicit 0 sets the option, unlike leaving it out.
  auto parsed = ParseCliArgs({"compare", "--threshold", "12,5", "/p/T-PELORIN.xml",
                              "--min-amount", "0", "/c/T-PELORIN.xml", "--json", "-",
                              "--settings", "/s/kalvo.xmb"},
                             &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->command, CliCommand::kCompare);
  EXPECT_EQ(parsed->previous_report, "/p/T-PELORIN.xml");
  EXPECT_EQ(parsed->current_report, "/c/T-PELORIN.xml");
  EXPECT_EQ(parsed->threshold, 12.5);
  EXPECT_EQ(parsed->min_amount, 0.0);
  EXPECT_EQ(parsed->json, "-");
  EXPECT_EQ(parsed->settings, "/s/kalvo.xmb");
  parsed = ParseCliArgs({"compare", "a.xml", "b.xml"}, &error);
  ASSERT_TRUE(parsed);
  EXPECT_FALSE(parsed->threshold);
  EXPECT_FALSE(parsed->min_amount);

  const struct {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"compare", "a.xml"}, "compare treba dvije datoteke: PRETHODNI.xml NOVI.xml"},
      {{"compare", "a.xml", "b.xml", "c.xml"}, "compare treba dvije datoteke: PRETHODNI.xml NOVI.xml"},
      {{"compare", "a.xml", "b.xml", "--threshold", "-1"},
       "--threshold mora biti nenegativan broj (na primjer 50 ili 12,5)"},
      {{"compare", "a.xml", "b.xml", "--min-amount", "10.000,00"},
       "--min-amount mora biti nenegativan broj (na primjer 50 ili 12,5)"},
      {{"compare", "a.xml", "b.xml", "--min-amount"}, "opciji --min-amount nedostaje vrijednost"},
      {{"compare", "a.xml", "b.xml", "--period", "1"}, "nepoznata opcija: --period"},
      {{"compare", "/r/a.xml", "b.xml", "--json", "/r/a.xml"},
       "--json: rezultat bi zamijenio datoteku /r/a.xml"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(ParseCliArgs(c.args, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// Because options are appended after Base(), a later --fin or --dod replaces the earlier value.
TEST(CliArgsTest, UsageErrors) {
  struct Case {
    std::vector<std::string> change;  // appended to Base()
    int drop;                         // how many of Base()'s trailing pairs to drop
    const char* error;
  };
  const Case cases[] = {
      {{"--type", "X"}, 0, "--type mora biti T ili G"},
      {{"--period", "5"}, 0, "--period mora biti 1, 2, 3 ili 4"},
      {{"--period", "x"}, 0, "--period mora biti 1, 2, 3 ili 4"},
      {{"--year", "20a5"}, 0, "--year mora biti godina"},
      {{"--bogus"}, 0, "nepoznata opcija: --bogus"},
      {{"--year"}, 0, "opciji --year nedostaje vrijednost"},
      {{}, 1, "nedostaje --out"},
      {{"--dod", "/D/f.XLS", "--fin", "/d/F.xls"}, 0, "Morate odabrati različite datoteke!"},
      {{"--marked-copies", "/d"}, 0, "--marked-copies: kopija bi zamijenila izvornu datoteku /d/F.xls"},
      {{"--dod", "/e/F.xls", "--marked-copies", "/m"}, 0,
       "--marked-copies: obje radne knjige imaju isti naziv datoteke (F.xls)"},
      {{"--json", "/o/r.xml"}, 0, "--json: rezultat bi zamijenio datoteku /o/r.xml"},
      {{"--json", "/d/F.xls"}, 0, "--json: rezultat bi zamijenio datoteku /d/F.xls"},
      {{"--json"}, 0, "opciji --json nedostaje vrijednost"},
  };
  for (const auto& c : cases) {
    auto args = Base();
    // Removes `drop` trailing option pairs, two entries each.
    args.resize(args.size() - 2 * c.drop);
    args.insert(args.end(), c.change.begin(), c.change.end());
    std::string error;
    EXPECT_FALSE(ParseCliArgs(args, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  std::string error;
  EXPECT_FALSE(ParseCliArgs({}, &error));
  EXPECT_FALSE(ParseCliArgs({"make"}, &error));
  // These cases have too many or too few positional arguments, or an option that the command does
  // not take.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"demo", "a", "b"}, {"demo", "--fast"}, {"settings"},
        {"settings", "install"}, {"settings", "show", "x"}, {"--version", "run"},
        {"settings", "install", "--force"}, {"settings", "install", "a.xmb", "b.xmb"},
        {"settings", "restore", "a.xmb"}}) {
    EXPECT_FALSE(ParseCliArgs(bad, &error)) << bad[0];
  }
  EXPECT_NE(CliUsage().find("kalvo-cli run --type T|G"), std::string::npos);
}

}  // namespace
}  // namespace kalvo

namespace kalvo {
namespace {

// Only a correct run with the second argument true gives 0 and an incorrect run gives 1. A stopped
// or failed run gives 2, and so does a correct run when the second argument is false.
TEST(CliArgsTest, ExitStatusFollowsTheSummary) {
  EXPECT_EQ(ExitStatus(RunEnd::kCorrect, true), 0);
  EXPECT_EQ(ExitStatus(RunEnd::kIncorrect, true), 1);
  EXPECT_EQ(ExitStatus(RunEnd::kStopped, true), 2);
  EXPECT_EQ(ExitStatus(RunEnd::kFailed, true), 2);
  EXPECT_EQ(ExitStatus(RunEnd::kCorrect, false), 2);
}

}  // namespace
}  // namespace kalvo
