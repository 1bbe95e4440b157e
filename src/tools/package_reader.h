// Opening a settings package for people who maintain it: its container rows and tables, written
// out as the source folder they came from, or shown as text.
#ifndef KALVO_TOOLS_PACKAGE_READER_H_
#define KALVO_TOOLS_PACKAGE_READER_H_

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "settings/mem_table.h"
#include "settings/package_store.h"
#include "settings/settings_tables.h"

namespace kalvo {

// A table as CSV text: the header ("name:datatype" or "name:datatype:size"), then the rows in
// table order with their values as text, null as an empty field. Leaves the table on its first
// row.
std::string TableCsv(MemTable& table);

// Writes every container row of the package to `out_dir` under its file name, and for every
// settings table it holds "<table>.csv" (TableCsv). `out_dir` is created when missing. A row
// whose name is not a plain file name (empty, ".", "..", holding "/" or "\") is an error.
void DumpPackage(const std::filesystem::path& package, const std::filesystem::path& out_dir,
                 std::string_view key);

// Prints every container row (name, size) and every settings table with its columns and rows.
void ShowPackage(const std::filesystem::path& package, std::string_view key, std::ostream& out);

}  // namespace kalvo

#endif  // KALVO_TOOLS_PACKAGE_READER_H_
