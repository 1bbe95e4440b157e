/*
 * Gives the signal tests a demo settings package with one extra check that would run for hours,
 * and looks through /proc for an office process whose command line holds a given text.
 */
#include "cli/endless_run.h"

#include <cstdlib>

#include "text/text_file.h"

namespace kalvo::testing {

namespace fs = std::filesystem;

fs::path BuildEndlessCheckPackage(const fs::path& root) {
  fs::remove_all(root / "settings");
  fs::copy(fs::path(KALVO_SOURCE_DIR) / "data" / "demo" / "settings", root / "settings");
  std::string checks = ReadFileBytes(root / "settings" / "checks.csv");
  // The query counts a four-way cross join of rdb$fields, so its work grows with the fourth power
  // of that table's rows.
  checks += ",,\"select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d\","
            "\"UkupnaAktiva\",x,KP-999 Beskonačni upit\n";
  WriteFileBytes(root / "settings" / "checks.csv", checks);
  const std::string pack = (fs::path(KALVO_BINARY_DIR) / "bin" / "kalvo-pack").string();
  const std::string command = "'" + pack + "' build '" + (root / "settings").string() + "' '" +
                              (root / "kalvo.xmb").string() + "'";
  // A failed build returns an empty path, which callers must check.
  if (std::system(command.c_str()) != 0) return {};
  return root / "kalvo.xmb";
}

bool OfficeRunningWith(const std::string& text) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string cmdline;
    try {
      cmdline = ReadFileBytes(entry.path() / "cmdline");
    } catch (const std::exception&) {
      // A process that ends before its cmdline is read is skipped.
      continue;
    }
    if (cmdline.find(text) != std::string::npos && cmdline.find("soffice") != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace kalvo::testing
