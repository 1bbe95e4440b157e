/*
 * Reads and writes the package's enciphered file format on top of the Blowfish primitives.
 * DecipherChunks opens and checks the file, takes the chaining start and the plain length from the
 * trailer, and reads the whole file in fixed chunks. It deciphers the whole blocks of each chunk
 * and hands the chunk to a sink. The file form writes each chunk and then truncates to L, while
 * the memory form appends each chunk and resizes to L. Enciphering builds the same layout in
 * memory in the opposite direction.
 */
#include "settings/cipher_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "common/errors.h"
#include "common/system_error_text.h"

namespace kalvo {
namespace {

std::string PathText(const std::filesystem::path& path) { return path.string(); }

// A file descriptor closed on scope exit.
class Fd {
 public:
  // Owns the descriptor; a negative value means there is nothing to close.
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Gives up ownership and leaves nothing to close, so the caller can close the descriptor itself
  // and check the result.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Reads up to `size` bytes, retrying short reads; returns the count read or -1.
long ReadFull(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file stops the loop, so a count below `size` means the file ended early.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

bool WriteFull(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a partial write, the pointer moves past what was written and the rest is tried again.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The chunked deciphering shared by the file and the memory forms. `sink(data, size)` receives
// every deciphered chunk in order; returns L, the plain length.
template <typename Sink>
std::int64_t DecipherChunks(const BlowfishState& state, const std::filesystem::path& enciphered,
                            Sink&& sink) {
  const std::string name = PathText(enciphered);
  std::error_code ec;
  if (!std::filesystem::exists(enciphered, ec)) {
    throw IoError("Šifrirana datoteka ne postoji: " + name);
  }
  Fd in(::open(enciphered.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    throw IoError("Šifriranu datoteku nije moguće otvoriti za čitanje (" +
                  SystemErrorText(errno) + "): " + name);
  }
  struct stat st;
  // Only regular files are accepted, because the size from fstat is then used as the data length.
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw IoError("Šifriranu datoteku nije moguće čitati: " + name);
  }
  const std::uint64_t z = static_cast<std::uint64_t>(st.st_size);
  if (z < kCipherTrailerBytes) {
    throw IoError("Šifrirana datoteka je prekratka (manje od 16 bajtova): " + name);
  }
  unsigned char trailer[kCipherTrailerBytes];
  // pread does not move the file offset, so the chunk reads below still start at byte 0.
  if (::pread(in.get(), trailer, sizeof trailer, static_cast<off_t>(z - kCipherTrailerBytes)) !=
      static_cast<ssize_t>(sizeof trailer)) {
    throw IoError("Greška pri čitanju šifrirane datoteke: " + name);
  }
  // The IV words start the chain. The plain length is read as a signed 32-bit value, so a word of
  // 2^31 or more comes out negative and is refused.
  std::uint32_t c0 = LoadWordLe(trailer), c1 = LoadWordLe(trailer + 4);
  const std::int64_t length = static_cast<std::int32_t>(LoadWordLe(trailer + 12));
  if (length < 0 || static_cast<std::uint64_t>(length) > z - kCipherTrailerBytes) {
    throw IoError("Neispravna duljina podataka (" + std::to_string(length) +
                  ") u šifriranoj datoteci: " + name);
  }

  std::vector<unsigned char> buffer(kCipherChunkBytes);
  // There is one chunk more than z's whole chunks. Example: z = 40000 gives 2 chunks, the last
  // covering 40000 % 32768 = 7232 bytes (904 blocks); z = 65536 gives 3 chunks, the last with 0
  // bytes.
  const std::uint64_t chunks = z / kCipherChunkBytes + 1;
  for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
    long read = ReadFull(in.get(), buffer.data(), buffer.size());
    if (read < 0) throw IoError("Greška pri čitanju šifrirane datoteke: " + name);
    std::size_t part = chunk + 1 < chunks ? kCipherChunkBytes : z % kCipherChunkBytes;
    // part is capped by what was actually read, so only bytes that are present get deciphered.
    if (part > static_cast<std::size_t>(read)) part = static_cast<std::size_t>(read);
    // Whole blocks only: an incomplete last block stays as it was read.
    BlowfishDecipherCbc(state, buffer.data(), part / 8, c0, c1);
    // The sink gets every byte read, including the deciphered trailer and the fill; cutting to L
    // is left to the caller.
    sink(buffer.data(), static_cast<std::size_t>(read));
  }
  return length;
}

}  // namespace

void DecipherFileCbc(const BlowfishState& state, const std::filesystem::path& enciphered,
                     const std::filesystem::path& plain) {
  const std::string plain_name = PathText(plain);
  std::unique_ptr<Fd> out;
  auto write_error = [&] { return IoError("Datoteku nije moguće zapisati: " + plain_name); };
  std::int64_t length =
      DecipherChunks(state, enciphered, [&](const unsigned char* data, std::size_t size) {
        // The plain file is created on the first chunk with owner-only permissions. There is at
        // least one chunk, and each one calls the sink, so out is set before ftruncate.
        if (!out) {
          out = std::make_unique<Fd>(
              ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
          if (out->get() < 0) throw write_error();
        }
        if (!WriteFull(out->get(), data, size)) throw write_error();
      });
  // Cutting to L drops the zero fill and the deciphered trailer.
  if (::ftruncate(out->get(), static_cast<off_t>(length)) != 0) throw write_error();
  // Calling release() before close keeps Fd's destructor from closing the descriptor a second time
  // and lets a failed close be reported.
  if (::close(out->release()) != 0) throw write_error();
}

void DecipherFile(std::string_view key, const std::filesystem::path& enciphered,
                  const std::filesystem::path& plain) {
  BlowfishState state;
  BlowfishSetKey(state, key);
  DecipherFileCbc(state, enciphered, plain);
}

std::string DecipherFileToMemory(std::string_view key, const std::filesystem::path& enciphered) {
  BlowfishState state;
  BlowfishSetKey(state, key);
  std::string result;
  std::error_code ec;
  // The size is used only for the reservation, so its error is ignored; DecipherChunks checks the
  // file itself.
  auto size = std::filesystem::file_size(enciphered, ec);
  if (!ec) result.reserve(size);
  std::int64_t length =
      DecipherChunks(state, enciphered, [&](const unsigned char* data, std::size_t n) {
        result.append(reinterpret_cast<const char*>(data), n);
      });
  // Cuts the result to L bytes, dropping the fill and the deciphered trailer.
  result.resize(static_cast<std::size_t>(length));
  return result;
}

std::string EncipherBytesWith(const BlowfishState& state, std::string_view plain,
                              std::uint32_t iv0, std::uint32_t iv1, std::string_view extension) {
  // The limit matches the deciphering side, which reads L as a signed 32-bit value.
  if (plain.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw IoError("Podaci su preveliki za šifriranje (više od 2 GiB)");
  }
  // Example: 13 plain bytes give n = 16 and a 32-byte result, with the trailer at bytes 16 to 31
  // and L = 13 in its last word. The string starts zeroed, so the fill bytes are zero.
  const std::size_t n = (plain.size() + 7) / 8 * 8;
  std::string out(n + kCipherTrailerBytes, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(p, plain.data(), plain.size());
  std::uint32_t c0 = iv0, c1 = iv1;
  for (std::size_t i = 0; i < n; i += 8) {
    // In CBC, each plain block is xored with the previous ciphertext block, or with the IV for the
    // first block, before it is encrypted.
    std::uint32_t w0 = LoadWordLe(p + i) ^ c0, w1 = LoadWordLe(p + i + 4) ^ c1;
    BlowfishEncryptBlock(state, w0, w1);
    StoreWordLe(p + i, w0);
    StoreWordLe(p + i + 4, w1);
    c0 = w0;
    c1 = w1;
  }
  // The trailer is stored unenciphered: the IV, a zero byte, up to three extension characters (a
  // shorter extension leaves zeros), then L.
  unsigned char* t = p + n;
  StoreWordLe(t, iv0);
  StoreWordLe(t + 4, iv1);
  t[8] = 0;
  for (std::size_t i = 0; i < 3 && i < extension.size(); ++i) {
    t[9 + i] = static_cast<unsigned char>(extension[i]);
  }
  StoreWordLe(t + 12, static_cast<std::uint32_t>(plain.size()));
  return out;
}

std::string EncipherBytes(std::string_view key, std::string_view plain, std::uint32_t iv0,
                          std::uint32_t iv1, std::string_view extension) {
  BlowfishState state;
  BlowfishSetKey(state, key);
  return EncipherBytesWith(state, plain, iv0, iv1, extension);
}

}  // namespace kalvo
