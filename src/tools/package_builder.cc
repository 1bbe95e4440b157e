/*
 * Turns a source folder into an enciphered settings package. BuildPackage has
 * ContainerPacketFromFolder make the container packet. That function turns each settings table's
 * CSV into a table packet with TablePacketFromCsv, wraps it in a one-member ZIP, and adds the
 * remaining files raw. TablePacketFromCsv parses header cells with ParseHeaderCell and checks
 * every value for Windows-1250, type and length. BuildPackage then enciphers the container and
 * writes it through a ".part" file. One stamp passes down to every packet and archive; with the
 * sorted file order and a contents-derived start, this makes a fixed-time build repeat byte for
 * byte.
 */
#include "tools/package_builder.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

#include "common/errors.h"
#include "settings/cipher_file.h"
#include "settings/package_loader.h"
#include "settings/value_conversion.h"
#include "text/text_file.h"
#include "text/win1250.h"
#include "tools/csv.h"
#include "tools/fixed_build_time.h"
#include "tools/zip_writer.h"

namespace kalvo {
namespace fs = std::filesystem;
namespace {

// The column part is left out when column is empty, for errors that concern a whole record.
[[noreturn]] void FailAt(std::string_view source, size_t record, std::string_view column,
                         const std::string& what) {
  std::string where = std::string(source) + ", zapis " + std::to_string(record);
  if (!column.empty()) where += ", stupac " + std::string(column);
  throw PacketError(where + ": " + what);
}

// Describes the first character of `utf8` that Windows-1250 cannot hold.
std::string FirstUnfitCharacter(std::string_view utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The length comes from the lead's high bits: 110xxxxx gives 2, 1110xxxx 3 and 11110xxx 4; a
    // continuation byte or any other lead gives 1.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
                                    : (lead >> 3) == 30 ? 4 : 1;
    std::string_view ch = utf8.substr(i, length);
    // Each piece is tested on its own, so the message names the first unfit character rather than
    // the whole value.
    if (!FitsWin1250(ch)) {
      // A stray byte, or a sequence cut off by the end of the text, is reported by its lead byte
      // in hex.
      if (length == 1 || ch.size() < length) {
        char text[64];
        std::snprintf(text, sizeof text, "neispravan UTF-8 bajt 0x%02X", lead);
        return text;
      }
      // The same bit arithmetic as the UTF-8 decoder: C4 8D gives 0x10D, printed as U+010D.
      std::uint32_t code = lead & (0xFF >> (length + 1));
      for (size_t k = 1; k < length; ++k) code = code << 6 | (static_cast<unsigned char>(ch[k]) & 0x3F);
      char text[64];
      std::snprintf(text, sizeof text, " (U+%04X) nije u kodnoj stranici Windows-1250",
                    static_cast<unsigned>(code));
      return "znak \"" + std::string(ch) + "\"" + text;
    }
    i += length;
  }
  // Reached only when no single piece is found unfit.
  return "tekst nije u kodnoj stranici Windows-1250";
}

// Checks a (non-empty) value of a number or Boolean column with the loader's own conversion; the
// error text, or "" when the loader will take it. Number separators do not depend on the
// reader's settings ("," and "." both serve), so the default settings decide as any would.
// Dates and times depend on the reader's settings and are left to the load.
std::string TypeProblem(const PacketColumn& column, FieldType type, std::string_view value) {
  bool number = IsIntegerType(type) || type == FieldType::kFloat ||
                type == FieldType::kCurrency || type == FieldType::kBoolean;
  if (!number) return "";
  try {
    // The converted value is thrown away; only whether the conversion throws matters.
    ConvertPacketValue({column.name, type, column.size, false}, value, ConversionSettings{},
                       /*ignore_semicolons=*/true);
  } catch (const Error& e) {
    return std::string("vrijednost se ne može učitati: ") + e.what();
  }
  return "";
}

PacketColumn ParseHeaderCell(const std::string& cell, std::string_view source) {
  PacketColumn column;
  // The name ends at the first colon, so it cannot contain one: "naziv:string:40" gives name
  // "naziv", datatype "string" and size 40.
  size_t first = cell.find(':');
  if (first == std::string::npos) {
    FailAt(source, 1, cell, "zaglavlje mora biti \"ime:tip\" ili \"ime:tip:veličina\"");
  }
  column.name = cell.substr(0, first);
  std::string rest = cell.substr(first + 1);
  size_t second = rest.find(':');
  // With no second colon, substr(0, npos) takes the whole rest as the datatype and column.size
  // stays as PacketColumn sets it.
  column.datatype = rest.substr(0, second);
  if (column.name.empty()) FailAt(source, 1, cell, "stupac nema imena");
  if (!IsPacketTypeName(column.datatype)) {
    FailAt(source, 1, column.name, "nepoznat tip podatka \"" + column.datatype + "\"");
  }
  if (second != std::string::npos) {
    std::string size = rest.substr(second + 1);
    // At most nine digits keeps std::stoi below 1,000,000,000, inside int; a third colon, as in
    // "4:5", fails the digit test.
    if (size.empty() || size.size() > 9 ||
        !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      FailAt(source, 1, column.name, "veličina \"" + size + "\" nije cijeli broj");
    }
    column.size = std::stoi(size);
  }
  return column;
}

std::uint32_t RandomWord() {
  // One device serves every call.
  static std::random_device device;
  return device();
}

}  // namespace

std::string CsvNameOfRow(std::string_view row_name) {
  std::string name(row_name);
  // Without a dot, rfind gives npos and the whole name is kept ("meta" gives "meta.csv"); only the
  // last extension is replaced ("a.b.mem" gives "a.b.csv").
  size_t dot = name.rfind('.');
  return name.substr(0, dot) + ".csv";
}

std::string TablePacketFromCsv(std::string_view csv, std::string_view source,
                               const PacketStamp& stamp) {
  std::vector<CsvRecord> records = ParseCsv(csv, source);
  if (records.empty()) FailAt(source, 1, "", "nema zaglavlja");

  std::vector<PacketColumn> columns;
  std::set<std::string> seen;
  for (const std::string& cell : records[0]) {
    columns.push_back(ParseHeaderCell(cell, source));
    // Duplicates are found by ASCII lowercase, so "Naziv" and "naziv" clash; other bytes compare
    // unchanged.
    std::string lower = columns.back().name;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (!seen.insert(lower).second) FailAt(source, 1, columns.back().name, "stupac se ponavlja");
  }

  std::vector<PacketRow> rows;
  for (size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    // records[r] is record r+1 because the header is record 1; ParseCsv drops blank lines, so this
    // counts records, not lines of the file.
    size_t number = r + 1;
    if (record.size() != columns.size()) {
      FailAt(source, number, "",
             "zapis ima " + std::to_string(record.size()) + " polja, a zaglavlje " +
                 std::to_string(columns.size()));
    }
    PacketRow row;
    for (size_t c = 0; c < columns.size(); ++c) {
      const std::string& value = record[c];
      FieldType type = FieldTypeFromName(columns[c].datatype);
      // The Windows-1250 test comes first, so a bad character is reported as such rather than as a
      // type error.
      if (!FitsWin1250(value)) FailAt(source, number, columns[c].name, FirstUnfitCharacter(value));
      // Empty values skip the type and length checks.
      if (value.empty()) {
        if (IsTextType(type) || IsBinaryType(type)) {
          row.emplace_back(std::string());
        } else {
          row.emplace_back();  // null
        }
        continue;
      }
      std::string problem = TypeProblem(columns[c], type, value);
      if (!problem.empty()) FailAt(source, number, columns[c].name, problem);
      // The size counts characters, not bytes, so a two-byte UTF-8 character counts as one.
      if (IsTextType(type) && columns[c].size > 0 &&
          Utf8Length(value) > static_cast<size_t>(columns[c].size)) {
        FailAt(source, number, columns[c].name,
               "tekst je dulji od veličine stupca (" + std::to_string(columns[c].size) + ")");
      }
      // Every value that reaches here passed FitsWin1250, so no "?" is substituted.
      row.emplace_back(Utf8ToWin1250(value));
    }
    rows.push_back(std::move(row));
  }
  return WritePacket(columns, rows, stamp);
}

std::string ContainerPacketFromFolder(const fs::path& source, std::vector<std::string>* notes) {
  // Without a given stamp, every packet carries the time of this call.
  return ContainerPacketFromFolder(source, NowStamp(), notes);
}

std::string ContainerPacketFromFolder(const fs::path& source, const PacketStamp& stamp,
                                      std::vector<std::string>* notes) {
  std::error_code ec;
  // Only a directory passes; a missing path and a plain file fail alike.
  if (!fs::is_directory(source, ec)) {
    throw IoError("Izvorna mapa ne postoji: " + source.string());
  }
  std::vector<std::string> names;
  // Iteration errors land in ec and end the loop; they are reported just after it.
  for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_directory()) throw IoError("Podmape nisu podržane: " + entry.path().string());
    if (!entry.is_regular_file()) {
      throw IoError("Nije obična datoteka: " + entry.path().string());
    }
    names.push_back(name);
  }
  if (ec) throw IoError("Izvorna mapa se ne može pročitati: " + source.string());
  // Directory order is unspecified, so sorting fixes the order of the other files and, with it,
  // the package bytes.
  std::sort(names.begin(), names.end());
  std::set<std::string> present(names.begin(), names.end());

  std::vector<PacketRow> rows;
  std::set<std::string> taken;
  // Tables are added in SettingsTableRows order, each as a ZIP holding the one member
  // kArchiveMember and stamped like the packets.
  for (const SettingsTableRow& table : SettingsTableRows()) {
    std::string csv_name = CsvNameOfRow(table.filename);
    std::string row_name(table.filename);
    if (present.count(csv_name)) {
      std::string packet =
          TablePacketFromCsv(ReadFileBytes(source / csv_name), csv_name, stamp);
      rows.push_back({row_name, MakeZip({{kArchiveMember, packet}}, stamp)});
      taken.insert(csv_name);
      // Marking both names keeps the CSV and an old archive from being added again as plain files.
      if (present.count(row_name)) taken.insert(row_name);  // the CSV replaces an old archive
    } else if (!present.count(row_name) && notes != nullptr) {
      notes->push_back("Nema " + csv_name + ": paket neće imati " + row_name);
    }
  }
  for (const std::string& name : names) {
    if (taken.count(name)) continue;
    if (!FitsWin1250(name)) {
      throw PacketError("Ime datoteke \"" + name + "\": " + FirstUnfitCharacter(name));
    }
    // The name goes into the packet as Windows-1250, the content as raw bytes.
    rows.push_back({Utf8ToWin1250(name), ReadFileBytes(source / name)});
  }
  return WritePacket({{"filename", "string", 255}, {"content", "blob", 0}}, rows, stamp);
}

void BuildPackage(const fs::path& source, const fs::path& out, std::string_view key,
                  std::vector<std::string>* notes, std::optional<std::int64_t> fixed_time) {
  // Rejected before any file is read.
  if (key.empty()) throw IoError("Ključ paketa je prazan");
  std::string container = fixed_time
                              ? ContainerPacketFromFolder(source, StampOfEpoch(*fixed_time), notes)
                              : ContainerPacketFromFolder(source, notes);
  std::pair<std::uint32_t, std::uint32_t> start =
      fixed_time ? StartFromContents(container) : std::make_pair(RandomWord(), RandomWord());
  std::string package = EncipherBytes(key, container, start.first, start.second);
  // Writing to "<out>.part" first leaves an existing out untouched until the rename replaces it.
  fs::path partial = out;
  partial += ".part";
  try {
    WriteFileBytes(partial, package);
    fs::rename(partial, out);
  } catch (const fs::filesystem_error&) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw IoError("Paket se ne može zapisati: " + out.string());
  } catch (...) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw;
  }
}

}  // namespace kalvo
