// The window program as in main(), with dialogs that answer from the environment, for the signal
// tests: KALVO_TEST_FIN, KALVO_TEST_DOD and KALVO_TEST_OUT answer the three file dialogs, and
// with KALVO_TEST_RUN set the window starts a quarterly report as soon as it is shown. Writes
// "shown" to standard output once the window is on the screen.
#include <cstdio>
#include <cstdlib>

#include "app/gui/main_window.h"
#include "app/gui/window_program.h"
#include "gui_fakes.h"

int main(int argc, char** argv) {
  kalvo::testing::FakeDialogs dialogs;
  for (const char* name : {"KALVO_TEST_FIN", "KALVO_TEST_DOD", "KALVO_TEST_OUT"}) {
    const char* value = std::getenv(name);
    dialogs.answers.push_back(QString::fromUtf8(value != nullptr ? value : ""));
  }
  return kalvo::RunWindowProgram(argc, argv, &dialogs, [](kalvo::MainWindow& window) {
    std::printf("shown\n");
    std::fflush(stdout);
    if (std::getenv("KALVO_TEST_RUN") != nullptr) window.QuarterlyReportClick();
  });
}
