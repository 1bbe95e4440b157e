// The window program's command line, checked before anything starts: its own switches
// (-nocolors, -nocomments, -sql, -verbose, in any letter case), --help, --version, and the
// options Qt itself reads (-platform NAME, -style NAME, -reverse, ...).
#ifndef KALVO_APP_GUI_WINDOW_ARGUMENTS_H_
#define KALVO_APP_GUI_WINDOW_ARGUMENTS_H_

#include <string>
#include <vector>

namespace kalvo {

enum class WindowCommand { kWindow, kHelp, kVersion, kUsageError };

struct WindowArguments {
  WindowCommand command = WindowCommand::kWindow;
  // For kUsageError: the Croatian one-line reason, e.g. "nepoznata opcija: --bogus".
  std::string problem;
};

// What `arguments` (without the program name) ask for. --help (-h) and --version win over
// everything else; an argument that begins with "-" and is neither a switch of the program nor an
// option of Qt, or a Qt option without its value, is a usage error. Other words are left to the
// window, which ignores them.
WindowArguments ParseWindowArguments(const std::vector<std::string>& arguments);

// The usage text of kalvo (Croatian), for --help and after a usage error.
const char* WindowUsage();

}  // namespace kalvo

#endif  // KALVO_APP_GUI_WINDOW_ARGUMENTS_H_
