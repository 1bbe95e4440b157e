// The enciphered file format of the settings package: the data in Blowfish-CBC (see blowfish.h)
// followed by a 16-byte little-endian trailer
//   IV0 (4) | IV1 (4) | unused word: byte 0 then a 3-character extension (4) | L, plain length (4)
// The file is deciphered in 32768-byte chunks; the chaining value carries over between chunks,
// the trailer is deciphered with the rest and then cut off with the fill bytes (the result is
// cut to L bytes).
#ifndef KALVO_SETTINGS_CIPHER_FILE_H_
#define KALVO_SETTINGS_CIPHER_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/blowfish.h"

namespace kalvo {

// Size of the pieces the enciphered file is read and deciphered in.
inline constexpr std::size_t kCipherChunkBytes = 32768;
// Size of the trailer at the end of an enciphered file.
inline constexpr std::size_t kCipherTrailerBytes = 16;

// Deciphers `enciphered` with an already built state into `plain` (created or emptied), chunk by
// chunk. Throws IoError naming the file when the enciphered file is missing, unreadable or
// shorter than 16 bytes, when its plain length L lies outside 0..size-16, or when the plain file
// cannot be written.
void DecipherFileCbc(const BlowfishState& state, const std::filesystem::path& enciphered,
                     const std::filesystem::path& plain);

// BlowfishSetKey(key) then DecipherFileCbc.
void DecipherFile(std::string_view key, const std::filesystem::path& enciphered,
                  const std::filesystem::path& plain);

// The same chunked procedure, returning the plain bytes instead of writing a file (so that no
// plain container ever lands on disk). Same errors, except the ones of writing.
std::string DecipherFileToMemory(std::string_view key, const std::filesystem::path& enciphered);

// Enciphers `plain` (the mirror image of deciphering, for package makers and tests): the data is
// filled with zero bytes to a multiple of 8, chained from (iv0, iv1), and followed by the trailer
// whose unused word holds `extension` (3 characters, e.g. "xml") after a zero byte. Throws IoError
// when `plain` is longer than 2^31 - 1 bytes.
std::string EncipherBytes(std::string_view key, std::string_view plain, std::uint32_t iv0,
                          std::uint32_t iv1, std::string_view extension = "xml");

// EncipherBytes with an already built state.
std::string EncipherBytesWith(const BlowfishState& state, std::string_view plain,
                              std::uint32_t iv0, std::uint32_t iv1,
                              std::string_view extension = "xml");

}  // namespace kalvo

#endif  // KALVO_SETTINGS_CIPHER_FILE_H_
