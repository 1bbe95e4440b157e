// The window program from start to end: quit-signal handlers, the application, start-up, the
// main window and its message loop. main() and the signal tests run it.
#ifndef KALVO_APP_GUI_WINDOW_PROGRAM_H_
#define KALVO_APP_GUI_WINDOW_PROGRAM_H_

#include <functional>

namespace kalvo {

class MainWindow;
class WindowDialogs;

// Runs the window program and returns its exit status: 0, or 128 + the signal's number when
// SIGINT, SIGTERM or SIGHUP ended it. `shown`, when set, is called once the window is shown.
int RunWindowProgram(int argc, char** argv, WindowDialogs* dialogs,
                     const std::function<void(MainWindow&)>& shown = {});

}  // namespace kalvo

#endif  // KALVO_APP_GUI_WINDOW_PROGRAM_H_
