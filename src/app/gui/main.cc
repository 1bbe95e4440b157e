// kalvo: the window program. --help and --version answer without a window; everything else is
// RunWindowProgram.
#include <cstdio>
#include <cstring>

#include "app/gui/window_dialogs.h"
#include "app/gui/window_program.h"
#include "common/process_environment.h"
#include "common/version.h"

namespace {

constexpr char kUsage[] =
    "Upotreba: kalvo [-nocolors] [-nocomments] [-sql] [-verbose]\n"
    "  Kalvo, prozor za tromjesečni i godišnji izvještaj.\n"
    "  -nocolors    ne boji ćelije s greškama\n"
    "  -nocomments  ne piše komentare uz ćelije s greškama\n"
    "  -sql         zapisuje SQL upite provjera u zapisnik\n"
    "  -verbose     (uvijek uključeno)\n"
    "  --help       ovaj tekst\n"
    "  --version    inačica programa\n";

}  // namespace

int main(int argc, char** argv) {
  kalvo::OpenClosedStandardDescriptors();  // before anything opens a file
  // --help and --version answer without a window (and without a display).
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(kalvo::VersionText("kalvo").c_str(), stdout);
      return 0;
    }
  }
  kalvo::QtWindowDialogs dialogs;
  return kalvo::RunWindowProgram(argc, argv, &dialogs);
}
