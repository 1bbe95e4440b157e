// Making ZIP archives in memory.
#ifndef KALVO_TOOLS_ZIP_WRITER_H_
#define KALVO_TOOLS_ZIP_WRITER_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/packet_writer.h"

namespace kalvo {

struct ZipMember {
  std::string name;   // stored as it stands
  std::string bytes;
};

// The bytes of a ZIP archive holding these members, deflated, in this order, each with the
// modification time `time` (the current time without it; a time before 1980, which ZIP cannot
// hold, is 1980-01-01). The same members and time give the same bytes. Throws IoError when the
// archive cannot be made.
std::string MakeZip(const std::vector<ZipMember>& members,
                    const std::optional<PacketStamp>& time = std::nullopt);

}  // namespace kalvo

#endif  // KALVO_TOOLS_ZIP_WRITER_H_
