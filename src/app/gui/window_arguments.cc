/*
 * Checks the window's command line before Qt reads it. A help or version request wins wherever it
 * appears. The program's own switches and QApplication's options pass, and any other argument
 * starting with a dash is a usage error.
 */
#include "app/gui/window_arguments.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace kalvo {
namespace {

// The program's own switches (compared in lower case).
constexpr std::array<std::string_view, 4> kSwitches = {"-nocolors", "-nocomments", "-sql",
                                                       "-verbose"};
// Options QApplication takes from the command line, with and without a value (Qt accepts them
// with one or two dashes).
constexpr std::array<std::string_view, 13> kQtOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session",
    "qmljsdebugger"};
constexpr std::array<std::string_view, 5> kQtOptions = {"reverse", "nograb", "dograb", "sync",
                                                        "widgetcount"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") return {WindowCommand::kHelp, ""};
    if (argument == "--version") return {WindowCommand::kVersion, ""};
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Plain arguments and a lone "-" are not options and are skipped.
    if (argument.size() < 2 || argument[0] != '-') continue;
    // Only the program's switches are compared regardless of case; Qt's option names must match
    // exactly.
    if (Contains(kSwitches, Lower(argument))) continue;
    std::string_view name(argument);
    // For example, "--style=fusion" gives the name "style=fusion" and the bare name "style".
    name.remove_prefix(name.rfind("--", 0) == 0 ? 2 : 1);
    std::string_view bare = name.substr(0, name.find('='));
    // Qt options without a value are matched on the full name, so "-reverse=1" is not accepted as
    // one.
    if (Contains(kQtOptions, name)) continue;
    if (Contains(kQtOptionsWithValue, bare)) {
      if (bare.size() != name.size()) continue;  // -style=fusion
      if (i + 1 >= arguments.size()) {
        return {WindowCommand::kUsageError, argument + " traži vrijednost"};
      }
      // The next argument is the value and is skipped, e.g. "fusion" in "-style fusion".
      ++i;
      continue;
    }
    return {WindowCommand::kUsageError, "nepoznata opcija: " + argument};
  }
  // No error was found, so the default WindowArguments is returned.
  return {};
}

const char* WindowUsage() {
  return "Upotreba: kalvo [-nocolors] [-nocomments] [-sql] [-verbose]\n"
         "  Kalvo, prozor za tromjesečni i godišnji izvještaj.\n"
         "  -nocolors    ne boji ćelije s greškama\n"
         "  -nocomments  ne piše komentare uz ćelije s greškama\n"
         "  -sql         zapisuje SQL upite provjera u zapisnik\n"
         "  -verbose     (uvijek uključeno)\n"
         "  --help       ovaj tekst\n"
         "  --version    inačica programa\n";
}

}  // namespace kalvo
