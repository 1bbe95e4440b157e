/*
 * Builds deterministic benchmark inputs. RandomBytes gives identical bytes for a given size on
 * every call, because it reseeds its generator with a fixed seed. LargePacket writes an XML data
 * packet header declaring seven fields, then appends rows until the requested size is reached.
 * Every tenth row embeds the same base64 blob, which is made from RandomBytes by the local Base64
 * encoder.
 */
#include "bench/settings_bench_data.h"

#include <random>

namespace kalvo::bench {
namespace {

// Standard base64 with '=' padding. A CRLF follows each 76 output characters: one line is 76
// characters plus 2, so the check fires at sizes 76, 154, 232 and so on. For 600 bytes that gives
// 800 characters, in ten lines of 76 and a last line of 40.
std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    if (out.size() % 78 == 76) out += "\r\n";
  }
  // Leftover input: one byte yields two characters and "==", two bytes yield three characters and
  // "=". Zero leftover bytes add nothing.
  if (i + 1 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += {kAlphabet[v >> 18], kAlphabet[(v >> 12) & 63], kAlphabet[(v >> 6) & 63], '='};
  }
  return out;
}

}  // namespace

std::string RandomBytes(std::size_t size) {
  std::mt19937_64 gen(20261213);
  std::string s(size, '\0');
  std::size_t i = 0;
  // Each 64-bit draw fills 8 bytes, lowest byte first. Any tail takes the low byte of one draw per
  // byte: size 10 uses three draws.
  for (; i + 8 <= size; i += 8) {
    const std::uint64_t v = gen();
    for (int b = 0; b < 8; ++b) s[i + b] = static_cast<char>(v >> (8 * b));
  }
  for (; i < size; ++i) s[i] = static_cast<char>(gen());
  return s;
}

std::string LargePacket(std::size_t min_bytes) {
  std::string p =
      "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\r\n"
      "<DATAPACKET version=\"2.1\" day=\"13\" month=\"12\" year=\"2026\" hour=\"1\" min=\"0\" "
      "sec=\"0\" msec=\"0\" datapacket=\"template\">\r\n"
      "<METADATA fielddefs=\"\" recorddata=\"\">\r\n<FIELDDEFS count=\"7\">\r\n"
      "<FIELDDEF name=\"nodename\" datatype=\"string\" fieldsize=\"60\" required=\"true\"/>\r\n"
      "<FIELDDEF name=\"xmlfile\" datatype=\"string\" fieldsize=\"2\"/>\r\n"
      "<FIELDDEF name=\"excels\" datatype=\"string\" fieldsize=\"40\"/>\r\n"
      "<FIELDDEF name=\"excelr\" datatype=\"integer\"/>\r\n"
      "<FIELDDEF name=\"excelc\" datatype=\"integer\"/>\r\n"
      "<FIELDDEF name=\"descr\" datatype=\"string\" fieldsize=\"250\"/>\r\n"
      "<FIELDDEF name=\"content\" datatype=\"blob\"/>\r\n"
      "</FIELDDEFS>\r\n</METADATA>\r\n<RECORDDATA>\r\n";
  const std::string blob = Base64(RandomBytes(600));
  std::size_t row = 0;
  // The loop stops once the size reaches min_bytes, so the result exceeds it by up to one row plus
  // the closing tags.
  while (p.size() < min_bytes) {
    const std::string n = std::to_string(row);
    p += "<ROW><FIELD name=\"nodename\" value=\"POZ_" + n + "_IZNOS\"/>";
    // Rows 0, 3, 6 and so on get a space; all other rows get "T".
    p += "<FIELD name=\"xmlfile\" value=\"" + std::string(row % 3 ? "T" : " ") + "\"/>";
    p += "<FIELD name=\"excels\" value=\"1. Bilanca\"/>";
    // excelr cycles through 5 to 504 and excelc through 1 to 20.
    p += "<FIELD name=\"excelr\" value=\"" + std::to_string(row % 500 + 5) + "\"/>";
    p += "<FIELD name=\"excelc\" value=\"" + std::to_string(row % 20 + 1) + "\"/>";
    // The escaped bytes are single raw bytes, not UTF-8, matching the encoding the prolog
    // declares. "&amp;" exercises entity decoding.
    p += "<FIELD name=\"descr\" value=\"Potra\x9Eivanja po osnovi financijskog najma &amp; "
         "ostala potra\x9Eivanja (\xE8l. " + n + ")\"/>";
    // The size attribute 600 is the length of the decoded blob.
    if (row % 10 == 0) {
      p += "<FIELD name=\"content\" size=\"600\"><![CDATA[" + blob + "]]></FIELD>";
    }
    p += "</ROW>\r\n";
    ++row;
  }
  p += "</RECORDDATA>\r\n</DATAPACKET>\r\n";
  return p;
}

}  // namespace kalvo::bench
