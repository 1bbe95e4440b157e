/*
 * Supports reproducible builds. It parses SOURCE_DATE_EPOCH, turns seconds into a packet stamp,
 * and derives a chaining start from content bytes, so equal inputs give equal packages.
 */
#include "tools/fixed_build_time.h"

#include <ctime>
#include <string>

#include "common/errors.h"

namespace kalvo {

std::optional<std::int64_t> ParseSourceDateEpoch(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  // 253402300799 is 9999-12-31 23:59:59 UTC, the last time a packet stamp can hold.
  constexpr std::int64_t kLast = 253402300799;
  std::int64_t seconds = 0;
  std::string_view digits(text);
  for (char c : digits) {
    // Checking the bound before each multiply keeps seconds*10+9 far inside int64; a sign or a
    // space is rejected like any other non-digit.
    if (c < '0' || c > '9' || seconds > kLast) {
      throw IoError("SOURCE_DATE_EPOCH nije broj sekundi od 1970.: \"" + std::string(digits) + "\"");
    }
    seconds = seconds * 10 + (c - '0');
  }
  // Catches the final digit pushing the value past kLast.
  if (seconds > kLast) {
    throw IoError("SOURCE_DATE_EPOCH je iza 9999. godine: \"" + std::string(digits) + "\"");
  }
  return seconds;
}

PacketStamp StampOfEpoch(std::int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // gmtime_r counts years from 1900 and months from 0, hence the additions.
  gmtime_r(&time, &utc);
  return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0};
}

std::pair<std::uint32_t, std::uint32_t> StartFromContents(std::string_view contents) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : contents) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  // The high 32 bits come first, the low 32 second.
  return {static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(hash)};
}

}  // namespace kalvo
