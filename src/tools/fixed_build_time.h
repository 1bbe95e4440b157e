// A settings package that builds the same way twice. When the build sets SOURCE_DATE_EPOCH (the
// reproducible-builds convention; dpkg-buildpackage sets it from debian/changelog), the package's
// packet stamp is that time in UTC and its chaining start derives from the contents, so the same
// source folder and time give the same bytes. Without it a package keeps the current time and a
// random start (packages people build themselves).
#ifndef KALVO_TOOLS_FIXED_BUILD_TIME_H_
#define KALVO_TOOLS_FIXED_BUILD_TIME_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "tools/packet_writer.h"

namespace kalvo {

// The SOURCE_DATE_EPOCH text as seconds since 1970-01-01 UTC; nullopt for a null or empty text.
// Throws IoError for anything but a whole number from 0 to year 9999, which the convention
// says must stop the build rather than be ignored.
std::optional<std::int64_t> ParseSourceDateEpoch(const char* text);

// The packet stamp of `seconds` since 1970-01-01 in UTC, milliseconds 0.
PacketStamp StampOfEpoch(std::int64_t seconds);

// The two 32-bit words of a chaining start taken from `contents` (64-bit FNV-1a): equal contents
// give equal starts, different contents almost always different ones.
std::pair<std::uint32_t, std::uint32_t> StartFromContents(std::string_view contents);

}  // namespace kalvo

#endif  // KALVO_TOOLS_FIXED_BUILD_TIME_H_
