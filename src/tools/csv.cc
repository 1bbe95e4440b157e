/*
 * Reads and writes CSV record by record. ParseCsv walks the text once, gathering characters into
 * the current field and fields into the current record, and end_record moves both out.
 * FormatCsvRecord quotes and doubles quotes so that any record with at least one field parses back
 * into the same fields.
 */
#include "tools/csv.h"

#include "common/errors.h"

namespace kalvo {
namespace {

// The message names the source and the 1-based record number.
[[noreturn]] void Fail(std::string_view source, size_t record, const std::string& what) {
  throw PacketError(std::string(source) + ", zapis " + std::to_string(record) + ": " + what);
}

bool NeedsQuotes(std::string_view field) {
  if (field.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  return !field.empty() && (field.front() == ' ' || field.back() == ' ' ||
                            field.front() == '\t' || field.back() == '\t');
}

}  // namespace

std::vector<CsvRecord> ParseCsv(std::string_view text, std::string_view source) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  size_t i = 0;
  // This flag lets a line holding only "" give a record with one empty field, while a truly blank
  // line gives none.
  bool record_open = false;  // something of the current record has been read
  auto end_record = [&] {
    record.push_back(std::move(field));
    field.clear();
    records.push_back(std::move(record));
    record.clear();
    record_open = false;
  };
  while (i < text.size()) {
    char c = text[i];
    // Only a quote that opens a field starts quoting; in a"b the quote stays as plain text.
    if (c == '"' && field.empty()) {
      // A quoted field: up to the closing quote, "" standing for one quote.
      size_t start_record = records.size() + 1;
      ++i;
      for (;;) {
        if (i >= text.size()) Fail(source, start_record, "navodnik polja nije zatvoren");
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
      record_open = true;
      // Only a comma, a line break or the end of the text may follow a closing quote; "a"b fails
      // here.
      if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
        Fail(source, start_record, "tekst iza zatvorenog navodnika");
      }
      continue;
    }
    if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
      record_open = true;
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++i;
      // CR LF counts as one break, so it does not leave a blank line behind.
      if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
      if (!record_open && record.empty()) continue;  // a blank line holds no record
      end_record();
    } else {
      field += c;
      record_open = true;
      ++i;
    }
  }
  // The last record still counts when the text has no final line break.
  if (record_open || !record.empty()) end_record();
  return records;
}

std::string FormatCsvRecord(const CsvRecord& record) {
  std::string line;
  for (size_t i = 0; i < record.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& field = record[i];
    // A record of one empty field would read back as a blank line: quote it.
    bool lone_empty = record.size() == 1 && field.empty();
    if (!lone_empty && !NeedsQuotes(field)) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) {
      // Each quote is doubled, so a"b becomes "a""b".
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

}  // namespace kalvo
