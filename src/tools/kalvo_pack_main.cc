// kalvo-pack: makes, opens and inspects settings packages.
//
//   kalvo-pack [--key KEY] build SRC_DIR OUT.xmb
//   kalvo-pack [--key KEY] dump PACKAGE OUT_DIR
//   kalvo-pack [--key KEY] show PACKAGE
//   kalvo-pack --help | --version
//
// The key is that of the program (KALVO_PACKAGE_KEY, else PackageKey in kalvo.ini) unless
// --key gives another. When SOURCE_DATE_EPOCH is set, build makes the same package from the same
// folder every time (tools/fixed_build_time.h).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/errors.h"
#include "common/folders.h"
#include "common/process_environment.h"
#include "common/version.h"
#include "tools/fixed_build_time.h"
#include "tools/package_builder.h"
#include "tools/package_reader.h"

namespace {

constexpr char kUsage[] =
    "Upotreba:\n"
    "  kalvo-pack [--key KLJUČ] build IZVORNA_MAPA PAKET.xmb\n"
    "      napravi paket postavki iz mape: template.csv, dtypes.csv, avars.csv, checks.csv,\n"
    "      meta.csv, lineitem.csv i remove.csv postaju tablice (UTF-8 CSV; zaglavlje\n"
    "      \"ime:tip\" ili \"ime:tip:veličina\"), sve ostale datoteke ulaze kakve jesu\n"
    "  kalvo-pack [--key KLJUČ] dump PAKET IZLAZNA_MAPA\n"
    "      zapiši sve retke spremnika i tablice kao CSV (izvorni oblik za build)\n"
    "  kalvo-pack [--key KLJUČ] show PAKET\n"
    "      ispiši retke spremnika i sve tablice\n"
    "  kalvo-pack --help | --version\n"
    "Ključ je ključ programa (KALVO_PACKAGE_KEY ili PackageKey u kalvo.ini) ako --key ne\n"
    "zada drugi. Uz SOURCE_DATE_EPOCH build od iste mape uvijek daje isti paket.\n";

int Usage(const std::string& problem) {
  if (!problem.empty()) std::cerr << "kalvo-pack: " << problem << "\n";
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kalvo::OpenClosedStandardDescriptors();  // before anything opens a file
  std::vector<std::string> args;
  std::optional<std::string> key;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version" || arg == "-V") {
      std::cout << kalvo::VersionText("kalvo-pack");
      return 0;
    }
    if (arg == "--key") {
      if (i + 1 >= argc) return Usage("--key traži ključ");
      key = argv[++i];
    } else if (arg.rfind("--key=", 0) == 0) {
      key = arg.substr(6);
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) return Usage("");
  const std::string& command = args[0];
  size_t wanted = command == "build" || command == "dump" ? 3 : command == "show" ? 2 : 0;
  if (wanted == 0) return Usage("nepoznata naredba \"" + command + "\"");
  if (args.size() != wanted) return Usage("pogrešan broj argumenata za " + command);

  try {
    std::string package_key = key ? *key : kalvo::PackageKey(kalvo::LoadConfig(kalvo::ProgramLayout()));
    if (command == "build") {
      std::vector<std::string> notes;
      kalvo::BuildPackage(args[1], args[2], package_key, &notes,
                          kalvo::ParseSourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH")));
      for (const std::string& note : notes) std::cerr << "kalvo-pack: " << note << "\n";
    } else if (command == "dump") {
      kalvo::DumpPackage(args[1], args[2], package_key);
    } else {
      kalvo::ShowPackage(args[1], package_key, std::cout);
    }
  } catch (const std::exception& e) {
    std::cerr << "kalvo-pack: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
