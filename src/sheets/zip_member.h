// One member of a ZIP archive read into memory (the parts of .xlsx and .ods files).
#ifndef KALVO_SHEETS_ZIP_MEMBER_H_
#define KALVO_SHEETS_ZIP_MEMBER_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kalvo {

// The bytes of member `name` of the archive at `path`; std::nullopt when the file is no ZIP
// archive, lacks the member, or the member is larger than 64 MiB.
std::optional<std::string> ReadZipMember(const std::filesystem::path& path, const std::string& name);

// The names of the archive's members that begin with `prefix`, in archive order; empty when the
// file is no ZIP archive.
std::vector<std::string> ZipMemberNames(const std::filesystem::path& path,
                                        const std::string& prefix);

}  // namespace kalvo

#endif  // KALVO_SHEETS_ZIP_MEMBER_H_
