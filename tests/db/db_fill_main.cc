// Creates a working database in the folder given as the first argument, fills the disk beside it
// with a filler file and inserts rows until the engine fails. Prints "refused <message>" when the
// database is not created, "error <message>" for the engine's failure, "no error" otherwise.
// Run inside a mount namespace on a small tmpfs by the disk tests.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "db/engine_environment.h"
#include "db/working_database.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path folder = argv[1];
  try {
    kalvo::PrepareDatabaseEngine();
    kalvo::WorkingDatabase db;
    std::string message;
    if (!db.CreateWorkingDatabase(folder / "kalvo.fdb", &message)) {
      std::cout << "refused " << message << std::endl;
      return 0;
    }
    db.Connect(folder / "kalvo.fdb");
    {
      std::ofstream filler(folder / "filler", std::ios::binary);
      const std::string block(1 << 16, 'f');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      }
    }
    auto inserts = db.PrepareInserts();
    inserts->Begin();
    kalvo::AllVarsRow row;
    row.var_txt = std::string(255, 't');
    for (int i = 0; i < 400000; ++i) {
      row.var_id = "P" + std::to_string(i);
      inserts->InsertAllVar(row);
    }
    inserts->Commit();
    std::cout << "no error" << std::endl;
  } catch (const std::exception& e) {
    std::cout << "error " << e.what() << std::endl;
  }
  return 0;
}
