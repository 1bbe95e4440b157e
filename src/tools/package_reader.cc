/*
 * Reads an enciphered package back for the dump and show commands. Both open it with OpenPackage
 * into a SettingsTables and walk the container table kbmMemTable1 row by row. DumpPackage writes
 * each container row as a file and each settings table present as CSV, through TableCsv, in the
 * header form TablePacketFromCsv reads. ShowPackage prints the same rows and tables as text.
 * TableCsv and ShowPackage put each settings table's cursor back on its first row after reading
 * it.
 */
#include "tools/package_reader.h"

#include "common/errors.h"
#include "settings/package_loader.h"
#include "text/text_file.h"
#include "text/win1250.h"
#include "tools/csv.h"
#include "tools/package_builder.h"
#include "tools/packet_writer.h"

namespace kalvo {
namespace fs = std::filesystem;
namespace {

bool IsPlainFileName(std::string_view name) {
  // The explicit length 3 keeps the NUL in the set. Rejecting "/", "\\", NUL, "." and ".." means
  // out_dir / name names a file directly inside out_dir.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// A value on one short line for the show command.
std::string Shown(std::string_view text) {
  constexpr size_t kMaxChars = 60;
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  // The length is measured after escaping, where a line break takes two characters, but the count
  // in the note is of the original text: a 100-character value shows its first 60 and then "… (100
  // znakova)".
  size_t length = Utf8Length(out);
  if (length > kMaxChars) {
    out = std::string(Utf8Prefix(out, kMaxChars)) + "… (" + std::to_string(Utf8Length(text)) +
          " znakova)";
  }
  return out;
}

std::string ColumnHeader(const FieldDef& field) {
  std::string cell = field.name + ":" + std::string(PacketTypeName(field.type));
  // A size of 0 is written with no size part.
  if (field.size > 0) cell += ":" + std::to_string(field.size);
  return cell;
}

}  // namespace

std::string TableCsv(MemTable& table) {
  std::string text;
  CsvRecord header;
  // The header cells take the "name:datatype[:size]" form that ParseHeaderCell reads back.
  for (int f = 0; f < table.FieldCount(); ++f) header.push_back(ColumnHeader(table.Field(f)));
  text += FormatCsvRecord(header);
  for (table.First(); !table.Eof(); table.Next()) {
    CsvRecord record;
    for (int f = 0; f < table.FieldCount(); ++f) {
      record.push_back(MemTable::ValueText(table.Value(f), table.Field(f).type));
    }
    text += FormatCsvRecord(record);
  }
  // Puts the cursor back on the first row for the next reader.
  table.First();
  return text;
}

void DumpPackage(const fs::path& package, const fs::path& out_dir, std::string_view key) {
  SettingsTables tables;
  OpenPackage(package, key, tables);
  // Every name is checked before anything is written.
  MemTable& container = tables.kbmMemTable1;
  for (container.First(); !container.Eof(); container.Next()) {
    std::string name = container.AsText("filename");
    if (!IsPlainFileName(name)) {
      throw PacketError("Redak spremnika \"" + name + "\" nije ime datoteke");
    }
    // A container row named like a table's CSV would be overwritten by that table's dump and, on a
    // rebuild, read as the table, so it is refused.
    for (const SettingsTableRow& row : SettingsTableRows()) {
      if (name == CsvNameOfRow(row.filename)) {
        throw PacketError("Redak spremnika \"" + name + "\" sukobljava se s tablicom " +
                          std::string(row.filename));
      }
    }
  }
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  // The is_directory test also catches a path that already exists but is not a folder.
  if (ec || !fs::is_directory(out_dir)) {
    throw IoError("Mapa se ne može napraviti: " + out_dir.string());
  }
  for (container.First(); !container.Eof(); container.Next()) {
    // Table archives are written too; a rebuild takes the CSV written below in their place.
    WriteFileBytes(out_dir / container.AsText("filename"), container.AsBytes("content"));
  }
  for (const SettingsTableRow& row : SettingsTableRows()) {
    // Tables missing from the container get no CSV.
    if (!tables.Container().Locate(row.filename)) continue;
    WriteFileBytes(out_dir / CsvNameOfRow(row.filename), TableCsv(tables.*row.table));
  }
}

void ShowPackage(const fs::path& package, std::string_view key, std::ostream& out) {
  SettingsTables tables;
  OpenPackage(package, key, tables);
  MemTable& container = tables.kbmMemTable1;
  out << "Paket: " << package.string() << "\n";
  out << "Spremnik: broj redaka " << container.RecordCount() << "\n";
  for (container.First(); !container.Eof(); container.Next()) {
    out << "  " << container.AsText("filename") << "  " << container.AsBytes("content").size()
        << " B\n";
  }
  for (const SettingsTableRow& row : SettingsTableRows()) {
    out << "\n";
    // The same presence test as the dump uses; missing tables get a line saying so.
    if (!tables.Container().Locate(row.filename)) {
      out << row.filename << ": nema ga u spremniku\n";
      continue;
    }
    MemTable& table = tables.*row.table;
    out << row.filename << " (" << table.name() << "): broj stupaca " << table.FieldCount()
        << ", broj redaka " << table.RecordCount() << "\n";
    out << "  stupci:";
    for (int f = 0; f < table.FieldCount(); ++f) {
      out << (f == 0 ? " " : ", ") << ColumnHeader(table.Field(f));
    }
    out << "\n";
    int number = 1;
    // number counts rows from 1 for the listing.
    for (table.First(); !table.Eof(); table.Next(), ++number) {
      out << "  " << number << ":";
      for (int f = 0; f < table.FieldCount(); ++f) {
        out << (f == 0 ? " " : " | ") << table.Field(f).name << "="
            << Shown(MemTable::ValueText(table.Value(f), table.Field(f).type));
      }
      out << "\n";
    }
    table.First();
  }
}

}  // namespace kalvo
