#include "app/cli/cli_args.h"

#include <cstdlib>
#include <filesystem>

#include "run/input_files.h"

namespace kalvo {

int ExitStatus(RunEnd end, bool copies_ok) {
  switch (end) {
    case RunEnd::kCorrect:
      return copies_ok ? kExitCorrect : kExitStopped;
    case RunEnd::kIncorrect:
      return copies_ok ? kExitIncorrect : kExitStopped;
    default:
      return kExitStopped;
  }
}

std::string CliUsage() {
  return "Upotreba:\n"
         "  kalvo-cli run --type T|G --fin DATOTEKA --dod DATOTEKA --out DATOTEKA\n"
         "            [--period 1-4] [--year GGGG] [--institution ŠIFRA] [--company NAZIV]\n"
         "            [--settings DATOTEKA] [--marked-copies MAPA]\n"
         "            [--nocolors] [--nocomments] [--sql]\n"
         "      izvještaj iz dviju radnih knjiga\n"
         "  kalvo-cli demo [MAPA]\n"
         "      tri probna izvještaja na priloženim podacima (zadano ./kalvo-demo)\n"
         "  kalvo-cli settings install DATOTEKA\n"
         "      provjeri paket postavki i preuzmi ga kao korisnički paket\n"
         "  kalvo-cli settings show [--settings DATOTEKA]\n"
         "      koji paket postavki izvještaj koristi i koje verzije sadrži\n"
         "  kalvo-cli --help | --version\n"
         "Izlazni status: 0 izvještaj ispravan, 1 izvještaj nije ispravan,\n"
         "                2 izvođenje prekinuto, 64 pogrešna upotreba.\n";
}

namespace {

bool ParseInt(const std::string& text, int* value) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = std::atoi(text.c_str());
  return true;
}

}  // namespace

std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& args, std::string* error) {
  auto fail = [error](const std::string& message) -> std::optional<CliArgs> {
    *error = message;
    return std::nullopt;
  };
  if (args.empty()) return fail("nedostaje naredba (run, demo ili settings)");
  CliArgs parsed;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      parsed.command = CliCommand::kHelp;
      return parsed;
    }
  }
  if (args[0] == "--version" || args[0] == "-V") {
    if (args.size() != 1) return fail("--version ne prima argumente");
    parsed.command = CliCommand::kVersion;
    return parsed;
  }
  if (args[0] == "demo") {
    if (args.size() > 2) return fail("demo prima najviše jednu mapu");
    if (args.size() == 2 && args[1].rfind("-", 0) == 0) return fail("nepoznata opcija: " + args[1]);
    parsed.command = CliCommand::kDemo;
    parsed.target = args.size() == 2 ? args[1] : kDefaultDemoFolder;
    return parsed;
  }
  if (args[0] == "settings") {
    if (args.size() == 3 && args[1] == "install") {
      parsed.command = CliCommand::kSettingsInstall;
      parsed.target = args[2];
      return parsed;
    }
    if (args.size() >= 2 && args[1] == "show") {
      parsed.command = CliCommand::kSettingsShow;
      if (args.size() == 2) return parsed;
      if (args.size() == 4 && args[2] == "--settings") {
        parsed.settings = args[3];
        return parsed;
      }
    }
    return fail("upotreba: settings install DATOTEKA | settings show [--settings DATOTEKA]");
  }
  if (args[0] != "run") return fail("nepoznata naredba: " + args[0]);
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--nocolors") {
      parsed.nocolors = true;
      continue;
    }
    if (a == "--nocomments") {
      parsed.nocomments = true;
      continue;
    }
    if (a == "--sql") {
      parsed.sql = true;
      continue;
    }
    static const char* const kValued[] = {"--type",    "--fin",         "--dod",
                                          "--out",     "--period",      "--year",
                                          "--institution", "--company", "--settings",
                                          "--marked-copies"};
    bool known = false;
    for (const char* name : kValued) known |= a == name;
    if (!known) return fail("nepoznata opcija: " + a);
    if (i + 1 >= args.size()) return fail("opciji " + a + " nedostaje vrijednost");
    const std::string& v = args[++i];
    if (a == "--type") {
      if (v != "T" && v != "G") return fail("--type mora biti T ili G");
      parsed.report_type = v;
    } else if (a == "--fin") {
      parsed.fin = v;
    } else if (a == "--dod") {
      parsed.dod = v;
    } else if (a == "--out") {
      parsed.out = v;
    } else if (a == "--period") {
      if (!ParseInt(v, &parsed.period) || parsed.period < 1 || parsed.period > 4) {
        return fail("--period mora biti 1, 2, 3 ili 4");
      }
    } else if (a == "--year") {
      int year = 0;
      if (!ParseInt(v, &year) || year < 1 || year > 9999) return fail("--year mora biti godina");
      parsed.year = year;
    } else if (a == "--institution") {
      parsed.institution = v;
    } else if (a == "--company") {
      parsed.company = v;
    } else if (a == "--settings") {
      parsed.settings = v;
    } else if (a == "--marked-copies") {
      parsed.marked_copies = v;
    }
  }
  if (parsed.report_type.empty()) return fail("nedostaje --type");
  if (parsed.fin.empty()) return fail("nedostaje --fin");
  if (parsed.dod.empty()) return fail("nedostaje --dod");
  if (parsed.out.empty()) return fail("nedostaje --out");
  if (SameWorkbook(parsed.fin, parsed.dod)) return fail(kSameWorkbooksMessage);
  {
    // The same file under two spellings ("a.xls" and "./a.xls", a link) is the same workbook too.
    std::error_code ec;
    if (std::filesystem::equivalent(parsed.fin, parsed.dod, ec) && !ec) {
      return fail(kSameWorkbooksMessage);
    }
  }
  parsed.out = WithXmlExtension(parsed.out);
  if (parsed.marked_copies) {
    namespace fs = std::filesystem;
    const fs::path fin_name = fs::path(parsed.fin).filename();
    const fs::path dod_name = fs::path(parsed.dod).filename();
    if (fin_name == dod_name) {
      return fail("--marked-copies: obje radne knjige imaju isti naziv datoteke (" +
                  fin_name.string() + ")");
    }
    std::error_code ec;
    for (const std::string& book : {parsed.fin, parsed.dod}) {
      const fs::path copy = fs::path(*parsed.marked_copies) / fs::path(book).filename();
      if (fs::weakly_canonical(copy, ec) == fs::weakly_canonical(book, ec)) {
        return fail("--marked-copies: kopija bi zamijenila izvornu datoteku " + book);
      }
    }
  }
  return parsed;
}

}  // namespace kalvo
