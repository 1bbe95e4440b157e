// Shared by the tests that stop a running report with a signal: a settings package whose last
// check would run for hours, and whether an office started by the test is left running.
#ifndef KALVO_TESTS_CLI_ENDLESS_RUN_H_
#define KALVO_TESTS_CLI_ENDLESS_RUN_H_

#include <filesystem>
#include <string>

namespace kalvo::testing {

// Builds (with kalvo-pack) the demo settings package plus one check that would run for hours as
// `root`/kalvo.xmb and returns its path; the sources go to `root`/settings.
std::filesystem::path BuildEndlessCheckPackage(const std::filesystem::path& root);

// Whether an office process whose command line holds `text` is running.
bool OfficeRunningWith(const std::string& text);

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_CLI_ENDLESS_RUN_H_
