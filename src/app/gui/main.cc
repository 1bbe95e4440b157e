// kalvo: the window program.
#include "app/gui/window_dialogs.h"
#include "app/gui/window_program.h"

int main(int argc, char** argv) {
  kalvo::QtWindowDialogs dialogs;
  return kalvo::RunWindowProgram(argc, argv, &dialogs);
}
