/*
 * Maps a declaration's encoding name to PacketEncoding and provides TXMLDataset's two load entry
 * points. Both check that a table is bound and that the text begins with an XML declaration, then
 * hand the text to a PacketReader. The file path memory-maps the whole file through MappedView and
 * closes the descriptor once mapped. It then unmaps explicitly so that a failed munmap becomes a
 * PacketError, while the destructor unmaps if anything throws earlier.
 */
#include "settings/packet_loader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/errors.h"
#include "settings/packet_reader.h"

namespace kalvo {
namespace {

// A read-only mapped view of a whole file, released on scope exit unless Unmap was called.
class MappedView {
 public:
  MappedView() = default;
  ~MappedView() {
    if (data_) ::munmap(data_, size_);
  }
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  bool Map(int fd, std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return false;
    data_ = p;
    size_ = size;
    return true;
  }
  std::string_view text() const { return {static_cast<const char*>(data_), size_}; }
  // Releases the view; false (with errno set) when the system refuses.
  bool Unmap() {
    // data_ is cleared before munmap, so the destructor never unmaps a second time, whether or not
    // this call succeeds.
    void* p = data_;
    data_ = nullptr;
    return ::munmap(p, size_) == 0;
  }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

std::string Upper(std::string_view s) {
  std::string out;
  // Only ASCII letters are shifted, so bytes outside ASCII pass through unchanged.
  for (char c : s) out.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c);
  return out;
}

}  // namespace

PacketEncoding PacketEncodingFromName(std::string_view name) {
  while (!name.empty() && static_cast<unsigned char>(name.front()) <= ' ') name.remove_prefix(1);
  while (!name.empty() && static_cast<unsigned char>(name.back()) <= ' ') name.remove_suffix(1);
  const std::string n = Upper(name);
  if (n == "UTF-8") return PacketEncoding::kUtf8;
  if (n == "UTF-16") return PacketEncoding::kUtf16;
  if (n == "ISO-10646-UCS-2") return PacketEncoding::kUcs2;
  if (n == "ISO-10646-UCS-4") return PacketEncoding::kUcs4;
  if (n == "ISO-2022_JP") return PacketEncoding::kIso2022Jp;
  if (n == "SHIFT-JIS") return PacketEncoding::kShiftJis;
  if (n == "EUC-JP") return PacketEncoding::kEucJp;
  if (n == "BIG5") return PacketEncoding::kBig5;
  constexpr std::string_view kIso = "ISO-8859-";
  if (n.size() > kIso.size() && n.compare(0, kIso.size(), kIso) == 0) {
    const std::string part = n.substr(kIso.size());
    for (int i = 1; i <= 15; ++i) {
      // Matches only the exact decimal text: "ISO-8859-2" gives kIso8859_1 + 1, which is
      // kIso8859_2, while "ISO-8859-02" or "ISO-8859-16" fall through to kNone.
      if (part == std::to_string(i)) {
        return static_cast<PacketEncoding>(static_cast<int>(PacketEncoding::kIso8859_1) + i - 1);
      }
    }
  }
  return PacketEncoding::kNone;
}

TXMLDataset::TXMLDataset(MemTable* table) : table_(table) {}

void TXMLDataset::LoadPacketFromStream(std::string_view bytes) {
  if (!table_) throw PacketError("Dataset not assigned");
  if (!BeginsWithDeclaration(bytes)) throw PacketError("Invalid Stream");
  PacketReader(*this, bytes).Run();
}

void TXMLDataset::LoadPacketFromFile(const std::filesystem::path& path) {
  if (!table_) throw PacketError("Dataset not assigned");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw PacketError("File does not exist");
  MappedView view;
  {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw PacketError(path.string() + "\rCould NOT be Opened For Reading...");
    struct stat st;
    // An empty or non-regular file is refused before mmap, which cannot map zero bytes; the
    // mapping stays usable after the descriptor is closed.
    const bool mapped = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                        view.Map(fd, static_cast<std::size_t>(st.st_size));
    ::close(fd);
    if (!mapped) throw PacketError("MapFile Could not be opened.");
  }
  if (!BeginsWithDeclaration(view.text())) throw PacketError("Invalid Stream");
  PacketReader(*this, view.text()).Run();
  // After a successful Unmap the destructor finds no mapping left; errno is read right after the
  // failed munmap, before anything else can change it.
  if (!view.Unmap()) {
    throw PacketError("Unmap Unsuccessful; error no: " + std::to_string(errno));
  }
}

}  // namespace kalvo
