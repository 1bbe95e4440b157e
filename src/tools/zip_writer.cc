/*
 * Builds a ZIP archive entirely in memory with libzip. An empty buffer source is opened as an
 * archive, and each member is added from its bytes with deflate level 9 and an optional fixed DOS
 * time. After zip_close the buffer holds the finished archive, which is read back into a string.
 * Each failure path releases what it created and throws IoError through Fail.
 */
#include "tools/zip_writer.h"

#include <zip.h>

#include <cstdio>

#include "common/errors.h"

namespace kalvo {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw IoError("ZIP arhiva se ne može napraviti: " + what);
}

}  // namespace

std::string MakeZip(const std::vector<ZipMember>& members, const std::optional<PacketStamp>& time) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (buffer == nullptr) Fail(zip_error_strerror(&error));
  zip_source_keep(buffer);  // the archive's bytes stay in it after zip_close
  zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (zip == nullptr) {
    std::string reason = zip_error_strerror(&error);
    zip_source_free(buffer);
    Fail(reason);
  }
  for (const ZipMember& member : members) {
    // With freep 0 the member's bytes are not taken over. libzip reads them during zip_close, so
    // they must outlive that call, which holding `members` by reference for the whole function
    // ensures.
    zip_source_t* data = zip_source_buffer(zip, member.bytes.data(), member.bytes.size(), 0);
    zip_int64_t index =
        data == nullptr ? -1 : zip_file_add(zip, member.name.c_str(), data, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      std::string reason = zip_strerror(zip);
      if (data != nullptr) zip_source_free(data);
      zip_discard(zip);
      zip_source_free(buffer);
      Fail(reason);
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    if (time) {
      // The MS-DOS date and time fields as they stand, so no time zone enters the archive.
      const bool before_1980 = time->year < 1980;
      const int year = before_1980 ? 0 : time->year - 1980;
      const int month = before_1980 ? 1 : time->month, day = before_1980 ? 1 : time->day;
      const int hour = before_1980 ? 0 : time->hour, minute = before_1980 ? 0 : time->minute;
      const int second = before_1980 ? 0 : time->second;
      // DOS time stores seconds in two-second steps. For example, 10:30:45 packs as 10<<11 | 30<<5
      // | 22 = 21462 and reads back as 10:30:44.
      zip_file_set_dostime(zip, static_cast<zip_uint64_t>(index),
                           static_cast<zip_uint16_t>((hour << 11) | (minute << 5) | (second / 2)),
                           static_cast<zip_uint16_t>((year << 9) | (month << 5) | day), 0);
    }
  }
  if (zip_close(zip) != 0) {
    std::string reason = zip_strerror(zip);
    zip_discard(zip);
    zip_source_free(buffer);
    Fail(reason);
  }

  std::string bytes;
  zip_stat_t stat;
  // The stat gives the finished archive's size, and the source must be opened before it can be
  // read.
  if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) {
    zip_source_free(buffer);
    Fail("arhiva se ne može pročitati iz memorije");
  }
  bytes.resize(static_cast<size_t>(stat.size));
  zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  if (n < 0 || static_cast<zip_uint64_t>(n) != stat.size) Fail("arhiva je nepotpuna");
  return bytes;
}

}  // namespace kalvo
