/*
 * Runs the compare command. It reads the previous and current report files and compares them under
 * limits taken from the options, or else from the configuration. It prints the table and, when
 * asked, writes the JSON. The table goes to standard error when the JSON takes standard output, so
 * the two never mix in one stream. Any exception ends with its message on standard error and exit
 * status 2.
 */
#include "app/cli/compare_command.h"

#include <cstdio>
#include <exception>
#include <string>

#include "common/config.h"
#include "common/folders.h"
#include "compare/compare_settings.h"
#include "compare/comparison.h"
#include "compare/comparison_json.h"
#include "compare/comparison_text.h"
#include "compare/report_file.h"
#include "settings/package_store.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

// The settings of a report type from the package a run would use; empty ones (element names
// only) when it cannot be loaded, which standard error says.
CompareSettings LoadCompareSettings(const CliArgs& args, const Config& config,
                                    const InstallLayout& layout, char report_type) {
  // This call sits outside the try, so a failure to find the package is not softened into empty
  // settings. It reaches CompareCommand's handler and gives status 2.
  const PackageChoice choice = FindSettingsPackage(args.settings, config, layout.data_folder);
  try {
    SettingsTables tables;
    OpenPackage(choice.path, PackageKey(config), tables);
    return ReadCompareSettings(tables, report_type);
  } catch (const std::exception& e) {
    std::fprintf(stderr,
                 "kalvo-cli: napomena: paket postavki se ne može učitati (%s), pozicije su "
                 "navedene samo nazivima elemenata\n",
                 e.what());
    // Empty settings still let the comparison run, with positions named only by their element
    // names.
    return {};
  }
}

bool WriteJson(const std::string& target, const std::string& json) {
  // "-" means standard output. The flush makes a write error show here, not only when the program
  // exits.
  if (target == "-") {
    const bool ok = std::fwrite(json.data(), 1, json.size(), stdout) == json.size() &&
                    std::fflush(stdout) == 0;
    if (!ok) std::fprintf(stderr, "kalvo-cli: rezultat (JSON) nije ispisan\n");
    return ok;
  }
  try {
    // A write failure is reported with the target path and turned into false.
    WriteFileBytes(target, json);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: rezultat (JSON) nije spremljen (%s): %s\n", target.c_str(),
                 e.what());
    return false;
  }
}

}  // namespace

int CompareCommand(const CliArgs& args) {
  try {
    const InstallLayout layout = ProgramLayout();
    const Config config = LoadConfig(layout);
    CompareLimits limits;
    // value_or evaluates its argument first, so the configuration value is read, and can throw,
    // even when the option is given.
    limits.threshold_percent = args.threshold.value_or(CompareThresholdPercent(config));
    limits.min_amount = args.min_amount.value_or(CompareMinAmount(config));
    const ReportFile previous = ReadReportFile(args.previous_report);
    const ReportFile current = ReadReportFile(args.current_report);
    // Names and blocks are loaded only for two reports of the same type and root. The first
    // character of report_type selects the settings.
    const CompareSettings settings =
        previous.report_type == current.report_type && previous.root == current.root
            ? LoadCompareSettings(args, config, layout, current.report_type[0])
            : CompareSettings{};
    const Comparison comparison = CompareReports(previous, current, settings, limits);
    // The status is fixed before the JSON is written, so the JSON carries the same status that is
    // returned.
    const int status = comparison.FlaggedCount() > 0 ? kExitFlagged : kExitNothingFlagged;
    const bool json_out = args.json && *args.json == "-";
    const std::string table = ComparisonTable(comparison);
    std::fputs(table.c_str(), json_out ? stderr : stdout);
    std::fflush(json_out ? stderr : stdout);
    // A failed JSON write turns the result into status 2, even though the table was already
    // printed.
    if (args.json && !WriteJson(*args.json, ComparisonJson(comparison, status))) {
      return kExitNotCompared;
    }
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
    return kExitNotCompared;
  }
}

}  // namespace kalvo
