// The compound-file container of .xls workbooks (and of enciphered .xlsx): its directory and its
// streams, read from the file's bytes in memory.
#ifndef KALVO_SHEETS_COMPOUND_FILE_H_
#define KALVO_SHEETS_COMPOUND_FILE_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace kalvo {

// A compound file (the container of .xls and of enciphered .xlsx), just enough of it to list the
// streams of its directory and to read one of them.
class CompoundFile {
 public:
  explicit CompoundFile(std::string_view bytes) : bytes_(bytes) {}

  bool Valid() const {
    static const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return bytes_.size() >= 512 && std::memcmp(bytes_.data(), kMagic, 8) == 0 &&
           SectorShift() >= 7 && SectorShift() <= 16 && U16(32) >= 2 && U16(32) < SectorShift();
  }

  struct Entry {
    std::u16string name;
    uint32_t start = 0;
    uint64_t size = 0;
  };

  // Every entry of the directory (the root first).
  std::vector<Entry> Directory() const {
    std::vector<Entry> entries;
    const size_t sector = SectorSize();
    for (uint32_t s : Chain(U32(48), /*mini=*/false)) {
      for (size_t off = 0; off + 128 <= sector; off += 128) {
        size_t base = Offset(s) + off;
        if (base + 128 > bytes_.size()) return entries;
        Entry e;
        size_t length = U16(base + 64);
        for (size_t i = 0; i + 2 < length && i < 64; i += 2) {
          e.name.push_back(static_cast<char16_t>(U16(base + i)));
        }
        e.start = U32(base + 116);
        e.size = U32(base + 120);
        entries.push_back(std::move(e));
      }
    }
    return entries;
  }

  // The file offsets of the first `limit` bytes of a stream (fewer when the stream or the file
  // is shorter), following its chain of sectors or of mini sectors.
  std::vector<size_t> StreamOffsets(const Entry& e, size_t limit) const {
    std::vector<size_t> out;
    limit = std::min<size_t>(limit, e.size);
    std::vector<Entry> dir = Directory();
    if (dir.empty()) return out;
    const bool mini = e.size < U32(56);
    const size_t unit = mini ? size_t{1} << U16(32) : SectorSize();
    std::vector<uint32_t> container;  // the mini stream's sectors
    if (mini) container = Chain(dir[0].start, false);
    for (uint32_t s : Chain(e.start, mini)) {
      for (size_t i = 0; i < unit && out.size() < limit; ++i) {
        size_t at;
        if (mini) {
          size_t pos = static_cast<size_t>(s) * unit + i;
          size_t index = pos / SectorSize();
          if (index >= container.size()) return out;
          at = Offset(container[index]) + pos % SectorSize();
        } else {
          at = Offset(s) + i;
        }
        if (at >= bytes_.size()) return out;
        out.push_back(at);
      }
      if (out.size() >= limit) break;
    }
    return out;
  }

  // The first `limit` bytes of a stream (fewer when the stream or the file is shorter).
  std::string Stream(const Entry& e, size_t limit) const {
    std::string out;
    limit = std::min<size_t>({limit, e.size, bytes_.size()});
    if (e.size < U32(56)) {  // in the mini stream: byte by byte
      for (size_t at : StreamOffsets(e, limit)) out += bytes_[at];
      return out;
    }
    out.reserve(limit);
    for (uint32_t s : Chain(e.start, /*mini=*/false, limit / SectorSize() + 1)) {
      if (out.size() >= limit || Offset(s) >= bytes_.size()) break;
      out.append(bytes_.substr(Offset(s), std::min(SectorSize(), limit - out.size())));
    }
    return out;
  }

 private:
  uint16_t SectorShift() const { return U16(30); }
  size_t SectorSize() const { return size_t{1} << SectorShift(); }
  size_t Offset(uint32_t sector) const {
    return (static_cast<size_t>(sector) + 1) << SectorShift();
  }
  uint16_t U16(size_t at) const {
    if (at + 2 > bytes_.size()) return 0;
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                 static_cast<unsigned char>(bytes_[at + 1]) << 8);
  }
  uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }

  // The sector after `sector` in the allocation table (whose sectors the header lists, the first
  // 109 of them), or in the mini allocation table.
  uint32_t Next(uint32_t sector, bool mini) const {
    const size_t per_sector = SectorSize() / 4;
    size_t table_index = sector / per_sector;
    uint32_t table_sector;
    if (mini) {
      std::vector<uint32_t> mini_table = Chain(U32(60), false);
      if (table_index >= mini_table.size()) return 0xFFFFFFFE;
      table_sector = mini_table[table_index];
    } else {
      if (table_index >= 109) return 0xFFFFFFFE;
      table_sector = U32(76 + 4 * table_index);
    }
    return U32(Offset(table_sector) + 4 * (sector % per_sector));
  }

  // The sectors of a chain, at most `max` of them (a damaged chain may loop).
  std::vector<uint32_t> Chain(uint32_t first, bool mini, size_t max = 4096) const {
    std::vector<uint32_t> chain;
    for (uint32_t s = first; s < 0xFFFFFFFA && chain.size() < max; s = Next(s, mini)) {
      chain.push_back(s);
    }
    return chain;
  }

  std::string_view bytes_;
};

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string ReadContainerBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return {};
  return bytes;
}

}  // namespace kalvo

#endif  // KALVO_SHEETS_COMPOUND_FILE_H_
