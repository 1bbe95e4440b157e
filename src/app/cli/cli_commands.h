// What kalvo-cli does for each of its commands (the command line is parsed by cli_args.h).
#ifndef KALVO_APP_CLI_CLI_COMMANDS_H_
#define KALVO_APP_CLI_CLI_COMMANDS_H_

#include "app/cli/cli_args.h"

namespace kalvo {

// "run": one report with the configuration of the installed program and its settings package
// (FindSettingsPackage). Returns the exit status (ExitStatus).
int RunCommand(const CliArgs& args);

// "demo FOLDER": the clean quarterly, clean annual and faulty quarterly reports of the shipped
// demo (its workbooks, demo.ini and the shipped kalvo.xmb) into FOLDER/T-cisti, G-cisti and
// T-greske, one office for all three. 0 when each ended as expected (0, 0, 1), 2 otherwise.
int DemoCommand(const CliArgs& args);

// "settings install FILE [--force]", "settings restore" and "settings show": takes a package in
// as the user's copy after checking it (deciphered, loaded, every check's SQL prepared on a
// scratch database), takes the previous copy back, or shows which package a run uses and its
// versions. 0, or 2 with the message.
int SettingsCommand(const CliArgs& args);

}  // namespace kalvo

#endif  // KALVO_APP_CLI_CLI_COMMANDS_H_
