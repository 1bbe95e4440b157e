// Holds the database file given as the first argument open until its standard input ends,
// as another running copy of the program would. Prints "held" once attached; with a second
// argument it first inserts that text as one ALL_VARS row (VAR_ID "HELD").
#include <iostream>
#include <string>

#include "db/engine_environment.h"
#include "db/working_database.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  try {
    kalvo::PrepareDatabaseEngine();
    kalvo::WorkingDatabase db;
    db.Connect(argv[1]);
    if (argc > 2) {
      auto inserts = db.PrepareInserts();
      kalvo::AllVarsRow row;
      row.var_id = "HELD";
      row.var_txt = argv[2];
      inserts->InsertAllVar(row);
    }
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
  } catch (const std::exception& e) {
    std::cout << "error " << e.what() << std::endl;
    return 1;
  }
}
