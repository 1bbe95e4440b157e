/*
 * Splits CSV text into rows of field strings with a single forward scan. Each character either
 * extends the current field, ends it at a comma, or ends the record at a line break. The pending
 * flag records whether anything of an unterminated last record was read.
 */
#include "sheets/csv_grid.h"

#include <string>
#include <vector>

namespace kalvo {

SheetGrid ParseCsvGrid(std::string_view csv) {
  if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> record;
  std::string field;
  auto end_record = [&] {
    record.push_back(std::move(field));
    field.clear();
    while (!record.empty() && record.back().empty()) record.pop_back();
    rows.push_back(std::move(record));
    record.clear();
  };
  size_t i = 0;
  const size_t n = csv.size();
  bool pending = false;  // something of the current record has been read
  while (i < n) {
    char c = csv[i];
    // A quote opens a quoted field only at its start; a quote mid-field, or text after a closing
    // quote, is appended as plain characters.
    if (c == '"' && field.empty()) {
      // Quoted field: to the closing quote; "" inside is one quote.
      ++i;
      while (i < n) {
        if (csv[i] == '"') {
          if (i + 1 < n && csv[i + 1] == '"') {
            field.push_back('"');
            i += 2;
          } else {
            ++i;
            break;
          }
        } else {
          field.push_back(csv[i++]);
        }
      }
      pending = true;
    } else if (c == ',') {
      record.push_back(std::move(field));
      field.clear();
      ++i;
      pending = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < n && csv[i + 1] == '\n') ++i;
      ++i;
      end_record();
      pending = false;
    } else {
      field.push_back(c);
      ++i;
      pending = true;
    }
  }
  // Ends a final record that has no line break, without adding an extra empty row after a trailing
  // newline.
  if (pending) end_record();
  // Trailing empty rows carry nothing.
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return SheetGrid(std::move(rows));
}

}  // namespace kalvo
