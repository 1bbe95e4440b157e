/*
 * Builds the loader's XML data packet as one string. Column names are converted to Windows-1250
 * and entity-encoded once, before any output is written. The metadata block then lists each
 * column, and the record block writes each row field by field. FitsValueForm chooses between an
 * inline value attribute and a size attribute followed by base64 CDATA. Every line ends in CRLF.
 */
#include "tools/packet_writer.h"

#include <chrono>
#include <ctime>
#include <utility>

#include "common/errors.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

// Values of text columns up to this many bytes, on one line, go in the "value" form.
constexpr size_t kLongValue = 200;

// Binary columns always take the base64 form, and number and Boolean columns always take the value
// form. Text takes it only when it is at most kLongValue bytes and holds no control byte other
// than tab, so a 201-byte text or one with a line break goes to base64.
bool FitsValueForm(FieldType type, std::string_view value) {
  if (IsBinaryType(type)) return false;
  if (!IsTextType(type)) return true;
  if (value.size() > kLongValue) return false;
  for (unsigned char c : value) {
    if (c < 0x20 && c != '\t') return false;
  }
  return true;
}

// This throws while names are being prepared, before any packet text exists, so an unconvertible
// name produces no partial packet.
std::string NameBytes(std::string_view utf8) {
  if (!FitsWin1250(utf8)) {
    throw PacketError("Ime stupca \"" + std::string(utf8) +
                      "\" ne može se zapisati u kodnoj stranici Windows-1250");
  }
  return Utf8ToWin1250(utf8);
}

}  // namespace

// Each full group of three bytes becomes four characters, and a final group of one or two bytes is
// padded with "=". For example, "Ma" is 0x4D6100, which gives indexes 19, 22 and 4, so the output
// is "TWE=".
std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string EncodeEntities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp"; break;
      case '<': out += "&lt"; break;
      case '>': out += "&gt"; break;
      case '"': out += "&quot"; break;
      default: out += c;
    }
  }
  return out;
}

// localtime_r converts the whole seconds, and the milliseconds are the epoch count modulo 1000, so
// both parts describe the same instant.
PacketStamp NowStamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(ms.count())};
}

std::string WritePacket(const std::vector<PacketColumn>& columns,
                        const std::vector<PacketRow>& rows, const PacketStamp& stamp) {
  std::vector<std::string> names;
  std::vector<FieldType> types;
  for (const PacketColumn& column : columns) {
    names.push_back(EncodeEntities(NameBytes(column.name)));
    types.push_back(FieldTypeFromName(column.datatype));
  }

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\r\n";
  out += "<datapacket version=\"2.1\" day=\"" + std::to_string(stamp.day) + "\" month=\"" +
         std::to_string(stamp.month) + "\" year=\"" + std::to_string(stamp.year) +
         "\" hour=\"" + std::to_string(stamp.hour) + "\" min=\"" + std::to_string(stamp.minute) +
         "\" sec=\"" + std::to_string(stamp.second) + "\" msec=\"" + std::to_string(stamp.msec) +
         "\">\r\n";
  out += "<metadata fielddefs=\"true\" recorddata=\"true\">\r\n";
  out += "<fielddefs count=\"" + std::to_string(columns.size()) + "\">\r\n";
  for (size_t c = 0; c < columns.size(); ++c) {
    out += "<fielddef name=\"" + names[c] + "\" datatype=\"" + columns[c].datatype + "\"";
    if (columns[c].size > 0) out += " fieldsize=\"" + std::to_string(columns[c].size) + "\"";
    out += "/>\r\n";
  }
  out += "</fielddefs>\r\n</metadata>\r\n";
  out += "<recorddata count=\"" + std::to_string(rows.size()) + "\">\r\n";
  for (const PacketRow& row : rows) {
    // The length check runs as each row is reached, so earlier rows are already in the local
    // string when it throws; the caller gets the exception and no packet.
    if (row.size() != columns.size()) {
      throw PacketError("Redak paketa nema " + std::to_string(columns.size()) + " vrijednosti");
    }
    out += "<row>";
    for (size_t c = 0; c < columns.size(); ++c) {
      if (!row[c]) continue;  // null: the field is left out
      const std::string& value = *row[c];
      out += "<field name=\"" + names[c] + "\" ";
      // Only an empty value of a binary column reaches the size-0 branch, because an empty text
      // always fits the value form.
      if (FitsValueForm(types[c], value)) {
        out += "value=\"" + EncodeEntities(value) + "\"/>";
      } else if (value.empty()) {
        out += "size=\"0\"/>";
      } else {
        out += "size=\"" + std::to_string(value.size()) + "\"><![CDATA[" + Base64Encode(value) +
               "]]></field>";
      }
    }
    out += "</row>\r\n";
  }
  out += "</recorddata>\r\n</datapacket>\r\n";
  return out;
}

}  // namespace kalvo
