// The window program as in main(), with dialogs that answer from the environment, for the tests
// that start it as a real process: KALVO_TEST_FIN, KALVO_TEST_DOD and KALVO_TEST_OUT answer the
// three file dialogs; with KALVO_TEST_RUN set the window starts a quarterly report as soon as it
// is shown, and with KALVO_TEST_CLOSE also set it closes once the report has ended. Writes "shown"
// to standard output once the window is on the screen and "done" once the report has ended.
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
    if (std::getenv("KALVO_TEST_RUN") == nullptr) return;
    window.QuarterlyReportClick();
    std::printf("done\n");
    std::fflush(stdout);
    if (std::getenv("KALVO_TEST_CLOSE") != nullptr) window.close();
  });
}
