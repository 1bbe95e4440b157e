// CSV text as RFC 4180 describes it: records of comma-separated fields, a field in double
// quotes may hold commas, line breaks and doubled quotes. Used for the settings tables' source
// files.
#ifndef KALVO_TOOLS_CSV_H_
#define KALVO_TOOLS_CSV_H_

#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

using CsvRecord = std::vector<std::string>;

// Splits `text` into records. Records end at CR LF, LF or a lone CR outside quotes; line breaks
// inside quotes stay in the field byte for byte. A UTF-8 byte-order mark at the start is skipped;
// blank lines hold no record. Throws PacketError naming `source` and the record (the
// first is 1) for a quote that is never closed or text after a closing quote.
std::vector<CsvRecord> ParseCsv(std::string_view text, std::string_view source);

// One record's text followed by CR LF. A field is quoted when it holds a comma, a double quote,
// CR or LF, or starts or ends with a blank, and when it is the record's only field and empty.
std::string FormatCsvRecord(const CsvRecord& record);

}  // namespace kalvo

#endif  // KALVO_TOOLS_CSV_H_
