/*
 * Each call opens the archive read-only with libzip, reads or lists, and drops the handle with
 * zip_discard, so nothing is written back; every failure gives empty output rather than an error.
 */
#include "sheets/zip_member.h"

#include <zip.h>

namespace kalvo {

namespace {
constexpr zip_uint64_t kMemberLimit = 64u << 20;  // larger workbook parts are not inspected
}  // namespace

std::optional<std::string> ReadZipMember(const std::filesystem::path& path,
                                         const std::string& name) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return std::nullopt;
  std::optional<std::string> out;
  zip_stat_t stat;
  // The size must be known before reading, because it sizes the buffer; a member whose size libzip
  // cannot report is not read.
  if (zip_stat(archive, name.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
      stat.size <= kMemberLimit) {
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
      std::string bytes(stat.size, '\0');
      // A short read leaves `out` empty, so a truncated member is never returned as partial bytes.
      if (zip_fread(file, bytes.data(), stat.size) == static_cast<zip_int64_t>(stat.size)) {
        out = std::move(bytes);
      }
      zip_fclose(file);
    }
  }
  zip_discard(archive);
  return out;
}

std::vector<std::string> ZipMemberNames(const std::filesystem::path& path,
                                        const std::string& prefix) {
  std::vector<std::string> names;
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (archive == nullptr) return names;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    // rfind with position 0 only matches at the start, a prefix test; an empty prefix lists every
    // member.
    if (name != nullptr && std::string_view(name).rfind(prefix, 0) == 0) names.emplace_back(name);
  }
  zip_discard(archive);
  return names;
}

}  // namespace kalvo
