// Writing XML data packets (format version 2.1) that the program's packet loader reads: the
// column list, then the rows. Short one-line values of text, number and Boolean columns are
// written in the "value" form with entity references without semicolons; everything else (binary
// columns, long or multi-line values) in the base64 form.
#ifndef KALVO_TOOLS_PACKET_WRITER_H_
#define KALVO_TOOLS_PACKET_WRITER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/mem_table.h"
#include "settings/value_conversion.h"

namespace kalvo {

struct PacketColumn {
  std::string name;       // UTF-8
  std::string datatype;   // a packet type name
  int size = 0;           // "fieldsize"; 0 writes none
};

// One row: per column its value as Windows-1250 bytes, or nothing for null (the field is left
// out of the row, which the loader reads as null).
using PacketRow = std::vector<std::optional<std::string>>;

struct PacketStamp {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0, msec = 0;
};

// The packet's bytes. Column names are converted to Windows-1250 (PacketError when one cannot
// be). Every row must have one entry per column.
std::string WritePacket(const std::vector<PacketColumn>& columns,
                        const std::vector<PacketRow>& rows, const PacketStamp& stamp);

// The current local time as a packet stamp.
PacketStamp NowStamp();

// Standard base64 with "=" padding, on one line.
std::string Base64Encode(std::string_view bytes);

// Encodes '&', '<', '>' and '"' as the loader's entity references (no semicolons).
std::string EncodeEntities(std::string_view text);

}  // namespace kalvo

#endif  // KALVO_TOOLS_PACKET_WRITER_H_
