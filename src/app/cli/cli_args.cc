/*
 * Turns the command-line words into a CliArgs. ParseCliArgs hands them to ParseCommand, which
 * chooses a per-command parser by the first word. A run's options then go through CheckRunFiles,
 * which checks required options and file collisions before anything is written. Every step returns
 * an empty text on success or one Croatian usage message, and the first failure ends parsing.
 * ExitStatus maps how a run ended to the process status, and CliUsage gives the help text.
 */
#include "app/cli/cli_args.h"

#include <cstdlib>
#include <filesystem>

#include "common/config.h"
#include "common/system_error_text.h"
#include "run/input_files.h"
#include "text/new_file.h"

namespace kalvo {

// If the copies failed, the status is "stopped" even for a correct report. Any other RunEnd is
// also "stopped".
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
         "            [--nocolors] [--nocomments] [--sql] [--json DATOTEKA|-]\n"
         "      izvještaj iz dviju radnih knjiga\n"
         "  kalvo-cli demo [MAPA]\n"
         "      tri probna izvještaja na priloženim podacima (zadano ./kalvo-demo)\n"
         "  kalvo-cli settings install DATOTEKA [--force]\n"
         "      provjeri paket postavki i preuzmi ga kao korisnički paket\n"
         "      (--force: i kad baza ne prihvaća SQL neke provjere)\n"
         "  kalvo-cli settings restore\n"
         "      vrati prethodni korisnički paket postavki\n"
         "  kalvo-cli settings show [--settings DATOTEKA]\n"
         "      koji paket postavki izvještaj koristi i koje verzije sadrži\n"
         "  kalvo-cli compare PRETHODNI.xml NOVI.xml [--json DATOTEKA|-]\n"
         "            [--threshold POSTOTAK] [--min-amount IZNOS] [--settings DATOTEKA]\n"
         "      usporedba izvještaja s prethodnim (status 0 bez oznaka, 1 s oznakama,\n"
         "      2 datoteka se ne može pročitati ili izvještaji nisu usporedivi)\n"
         "  kalvo-cli --help | --version\n"
         "Izlazni status: 0 izvještaj ispravan, 1 izvještaj nije ispravan,\n"
         "                2 izvođenje prekinuto, 64 pogrešna upotreba.\n"
         "Rezultat (--json) koji se na kraju ne može spremiti ne mijenja izlazni status.\n";
}

namespace {

namespace fs = std::filesystem;

// An empty text when the step went through; else the one-line usage error.
using ParseError = std::string;

bool ParseInt(const std::string& text, int* value) {
  // Nine digits at most keeps atoi within int range, since 999999999 < 2^31. Signs, spaces and
  // empty text are refused, so "-1" fails while "007" gives 7.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = std::atoi(text.c_str());
  return true;
}

// "demo [FOLDER]".
ParseError ParseDemo(const std::vector<std::string>& args, CliArgs& parsed) {
  if (args.size() > 2) return "demo prima najviše jednu mapu";
  // args[0] is "demo". A second word starting with "-" counts as an option, not a folder.
  if (args.size() == 2 && args[1].rfind("-", 0) == 0) return "nepoznata opcija: " + args[1];
  parsed.command = CliCommand::kDemo;
  parsed.target = args.size() == 2 ? args[1] : kDefaultDemoFolder;
  return {};
}

// "settings install FILE [--force]", "settings restore" and "settings show [--settings FILE]".
ParseError ParseSettings(const std::vector<std::string>& args, CliArgs& parsed) {
  // After "install", any number of "--force" and exactly one file are accepted. A second file
  // clears the target, so "settings install a b" and "settings install --force" both fall through
  // to the usage message.
  if (args.size() >= 3 && args.size() <= 4 && args[1] == "install") {
    parsed.command = CliCommand::kSettingsInstall;
    for (std::size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--force") {
        parsed.force = true;
      } else if (parsed.target.empty()) {
        parsed.target = args[i];
      } else {
        parsed.target.clear();
        break;
      }
    }
    if (!parsed.target.empty()) return {};
  }
  if (args.size() == 2 && args[1] == "restore") {
    parsed.command = CliCommand::kSettingsRestore;
    return {};
  }
  // "show" takes either nothing or exactly "--settings FILE"; anything else ends in the usage
  // message.
  if (args.size() >= 2 && args[1] == "show") {
    parsed.command = CliCommand::kSettingsShow;
    if (args.size() == 2) return {};
    if (args.size() == 4 && args[2] == "--settings") {
      parsed.settings = args[3];
      return {};
    }
  }
  return "upotreba: settings install DATOTEKA [--force] | settings restore | "
         "settings show [--settings DATOTEKA]";
}

// "compare PREVIOUS CURRENT" with its options, in any order.
ParseError ParseCompare(const std::vector<std::string>& args, CliArgs& parsed) {
  parsed.command = CliCommand::kCompare;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Words that don't start with "--", and "--" itself, are taken as file names, so "-x" counts
    // as a file.
    if (a.rfind("--", 0) != 0 || a == "--") {
      files.push_back(a);
      continue;
    }
    if (a != "--json" && a != "--threshold" && a != "--min-amount" && a != "--settings") {
      return "nepoznata opcija: " + a;
    }
    if (i + 1 >= args.size()) return "opciji " + a + " nedostaje vrijednost";
    // The value is the next word even when it looks like an option.
    const std::string& v = args[++i];
    if (a == "--json") {
      parsed.json = v;
    } else if (a == "--settings") {
      parsed.settings = v;
    } else {
      std::optional<double> limit = ParseCompareLimit(v);
      if (!limit) return a + " mora biti nenegativan broj (na primjer 50 ili 12,5)";
      (a == "--threshold" ? parsed.threshold : parsed.min_amount) = limit;
    }
  }
  if (files.size() != 2) return "compare treba dvije datoteke: PRETHODNI.xml NOVI.xml";
  parsed.previous_report = files[0];
  parsed.current_report = files[1];
  // The paths are compared after weakly_canonical, so "r.xml" and "./r.xml" collide. "-" is not a
  // file and is skipped.
  if (parsed.json && *parsed.json != "-") {
    std::error_code ec;
    for (const std::string& taken : files) {
      if (fs::weakly_canonical(*parsed.json, ec) == fs::weakly_canonical(taken, ec)) {
        return "--json: rezultat bi zamijenio datoteku " + taken;
      }
    }
  }
  return {};
}

// Whether `name` is a run option that takes a value.
bool TakesValue(const std::string& name) {
  // ParseRunOptions uses this list to decide whether the next word is consumed as a value.
  static const char* const kValued[] = {"--type",        "--fin",     "--dod",
                                        "--out",         "--period",  "--year",
                                        "--institution", "--company", "--settings",
                                        "--marked-copies", "--json"};
  for (const char* valued : kValued) {
    if (name == valued) return true;
  }
  return false;
}

// One run option `name` with its value `v`.
ParseError ParseRunValue(const std::string& name, const std::string& v, CliArgs& parsed) {
  // Only names that pass TakesValue get here. A repeated option overwrites its earlier value.
  if (name == "--type") {
    if (v != "T" && v != "G") return "--type mora biti T ili G";
    parsed.report_type = v;
  } else if (name == "--fin") {
    parsed.fin = v;
  } else if (name == "--dod") {
    parsed.dod = v;
  } else if (name == "--out") {
    parsed.out = v;
  } else if (name == "--period") {
    // ParseInt stores into parsed.period before the range check, but an out-of-range value still
    // ends parsing with this error.
    if (!ParseInt(v, &parsed.period) || parsed.period < 1 || parsed.period > 4) {
      return "--period mora biti 1, 2, 3 ili 4";
    }
  } else if (name == "--year") {
    int year = 0;
    // The year is parsed into a local and stored only when it is valid.
    if (!ParseInt(v, &year) || year < 1 || year > 9999) return "--year mora biti godina";
    parsed.year = year;
  } else if (name == "--institution") {
    parsed.institution = v;
  } else if (name == "--company") {
    parsed.company = v;
  } else if (name == "--settings") {
    parsed.settings = v;
  } else if (name == "--marked-copies") {
    parsed.marked_copies = v;
  } else if (name == "--json") {
    parsed.json = v;
  }
  return {};
}

// The options of "run" (args[0]), in any order.
ParseError ParseRunOptions(const std::vector<std::string>& args, CliArgs& parsed) {
  // Starts at 1 to skip "run". Flags may repeat harmlessly.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--nocolors") {
      parsed.nocolors = true;
    } else if (a == "--nocomments") {
      parsed.nocomments = true;
    } else if (a == "--sql") {
      parsed.sql = true;
    } else if (!TakesValue(a)) {
      return "nepoznata opcija: " + a;
    } else if (i + 1 >= args.size()) {
      return "opciji " + a + " nedostaje vrijednost";
    } else if (ParseError error = ParseRunValue(a, args[++i], parsed); !error.empty()) {
      return error;
    }
  }
  return {};
}

// The JSON result's file is tested as the report's is, before the run writes anything: an entry
// there must be a file, and both its name and its folder must take a new file (made and removed
// again, never through a link). A result that could not be written would otherwise be noticed
// only after the whole run.
ParseError CheckJsonTarget(const std::string& target) {
  // "-" needs no file checks.
  if (target == "-") return {};
  const fs::path path = fs::absolute(target);
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // If the status can't be read, ec is set and the status reads as absent, so the creation
  // attempts below decide.
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return "--json: " + target + " nije obična datoteka";
  }
  try {
    // symlink_status makes a dangling link count as an existing entry, so no file is created
    // through it. Only when the name is free is a file made there and removed again.
    if (!fs::exists(fs::symlink_status(path, ec))) {
      CreateNewFileAt(path);
      fs::remove(path, ec);
    }
    // A new file is also made in the parent folder and removed. Any exception from either attempt
    // becomes the message.
    fs::remove(CreateNewFile(path.parent_path()), ec);
  } catch (const std::exception& e) {
    return "--json: rezultat se ne može spremiti (" + CroatianErrorMessage(e) + ")";
  }
  return {};
}

// What the window's file dialogs check, and that no output replaces an input.
ParseError CheckRunFiles(CliArgs& parsed) {
  // The checks run in this order, so a missing option is reported before any collision.
  if (parsed.report_type.empty()) return "nedostaje --type";
  if (parsed.fin.empty()) return "nedostaje --fin";
  if (parsed.dod.empty()) return "nedostaje --dod";
  if (parsed.out.empty()) return "nedostaje --out";
  if (SameWorkbook(parsed.fin, parsed.dod)) return kSameWorkbooksMessage;
  std::error_code ec;
  // The same file under two spellings ("a.xls" and "./a.xls", a link) is the same workbook too.
  if (fs::equivalent(parsed.fin, parsed.dod, ec) && !ec) return kSameWorkbooksMessage;
  // The .xml extension is added before the collision checks, so the name checked is the one that
  // will be written.
  parsed.out = WithXmlExtension(parsed.out);
  if (parsed.json && *parsed.json != "-") {
    for (const std::string& taken : {parsed.fin, parsed.dod, parsed.out}) {
      if (fs::weakly_canonical(*parsed.json, ec) == fs::weakly_canonical(taken, ec)) {
        return "--json: rezultat bi zamijenio datoteku " + taken;
      }
    }
  }
  // The JSON target is probed only after the name checks, so a colliding name never gets a test
  // file created.
  if (parsed.json) {
    if (ParseError error = CheckJsonTarget(*parsed.json); !error.empty()) return error;
  }
  if (parsed.marked_copies) {
    const fs::path fin_name = fs::path(parsed.fin).filename();
    const fs::path dod_name = fs::path(parsed.dod).filename();
    // The copies are named by file name alone inside one folder, so two equal names would
    // overwrite each other.
    if (fin_name == dod_name) {
      return "--marked-copies: obje radne knjige imaju isti naziv datoteke (" +
             fin_name.string() + ")";
    }
    for (const std::string& book : {parsed.fin, parsed.dod}) {
      const fs::path copy = fs::path(*parsed.marked_copies) / fs::path(book).filename();
      // A copies folder that holds the original would overwrite it.
      if (fs::weakly_canonical(copy, ec) == fs::weakly_canonical(book, ec)) {
        return "--marked-copies: kopija bi zamijenila izvornu datoteku " + book;
      }
    }
  }
  return {};
}

// The command of `args` with its arguments.
ParseError ParseCommand(const std::vector<std::string>& args, CliArgs& parsed) {
  if (args.empty()) return "nedostaje naredba (run, demo, settings ili compare)";
  // "--help" or "-h" anywhere wins over every other word, even an unknown command or a bad option.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      parsed.command = CliCommand::kHelp;
      return {};
    }
  }
  // --version is accepted only as the sole word.
  if (args[0] == "--version" || args[0] == "-V") {
    if (args.size() != 1) return "--version ne prima argumente";
    parsed.command = CliCommand::kVersion;
    return {};
  }
  if (args[0] == "demo") return ParseDemo(args, parsed);
  if (args[0] == "settings") return ParseSettings(args, parsed);
  if (args[0] == "compare") return ParseCompare(args, parsed);
  if (args[0] != "run") return "nepoznata naredba: " + args[0];
  if (ParseError error = ParseRunOptions(args, parsed); !error.empty()) return error;
  return CheckRunFiles(parsed);
}

}  // namespace

// `error` is written only on failure and must point to a string.
std::optional<CliArgs> ParseCliArgs(const std::vector<std::string>& args, std::string* error) {
  CliArgs parsed;
  ParseError failed = ParseCommand(args, parsed);
  if (!failed.empty()) {
    *error = failed;
    return std::nullopt;
  }
  return parsed;
}

}  // namespace kalvo
