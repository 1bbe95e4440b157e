// Helpers of the packet loader tests: packets built from pieces, and a table's rows as text.
#ifndef KALVO_TESTS_SETTINGS_PACKET_TEST_UTIL_H_
#define KALVO_TESTS_SETTINGS_PACKET_TEST_UTIL_H_

#include <string>
#include <string_view>

#include "settings/mem_table.h"

namespace kalvo::testing {

inline constexpr char kDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"windows-1250\" standalone=\"yes\"?>\r\n";

// The opening tag of a packet element with a valid date and the given version ("" = none).
inline std::string PacketTag(std::string_view version, std::string_view extra = "") {
  std::string tag = "<datapacket";
  if (!version.empty()) tag += " version=\"" + std::string(version) + "\"";
  tag += " day=\"13\" month=\"12\" year=\"2026\" hour=\"1\" min=\"2\" sec=\"3\" msec=\"4\"";
  if (!extra.empty()) tag += " " + std::string(extra);
  return tag + ">";
}

// A whole packet: declaration, packet element of `version`, `body`, closing tag, line break.
inline std::string Packet(std::string_view body, std::string_view version = "2.1") {
  return kDeclaration + PacketTag(version) + "\r\n" + std::string(body) + "\r\n</datapacket>\r\n";
}

// Metadata with the given column elements (and attribute names on the metadata tag).
inline std::string Metadata(std::string_view columns,
                            std::string_view names = "fielddefs=\"\" recorddata=\"\"") {
  return "<metadata " + std::string(names) + ">\r\n<fielddefs count=\"0\">\r\n" +
         std::string(columns) + "</fielddefs>\r\n</metadata>\r\n";
}

// Every row of the table: columns separated by "|", rows by "\n", null as "NULL".
inline std::string Dump(MemTable& table) {
  std::string out;
  const int current = table.RecNo();
  for (table.First(); !table.Eof(); table.Next()) {
    for (int c = 0; c < table.FieldCount(); ++c) {
      if (c > 0) out += "|";
      const std::string& name = table.Field(c).name;
      out += table.IsNull(name) ? "NULL" : table.AsText(name);
    }
    out += "\n";
  }
  table.GoTo(current);
  return out;
}

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_SETTINGS_PACKET_TEST_UTIL_H_
