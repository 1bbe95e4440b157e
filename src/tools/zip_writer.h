// Making ZIP archives in memory.
#ifndef KALVO_TOOLS_ZIP_WRITER_H_
#define KALVO_TOOLS_ZIP_WRITER_H_

#include <string>
#include <utility>
#include <vector>

namespace kalvo {

struct ZipMember {
  std::string name;   // stored as it stands
  std::string bytes;
};

// The bytes of a ZIP archive holding these members, deflated, in this order. Throws IoError when
// the archive cannot be made.
std::string MakeZip(const std::vector<ZipMember>& members);

}  // namespace kalvo

#endif  // KALVO_TOOLS_ZIP_WRITER_H_
