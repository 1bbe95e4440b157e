// bench_make_settings_data DIR KEY: writes the inputs of bench/run_settings_bench.sh into DIR:
//   package16.xmb  a 16 MiB settings package enciphered with KEY (IV 0x03020100, 0x07060504)
//   cipher16.bin   16 MiB of random data, the size of the package's enciphered part, for openssl
//   large.xml      a data packet of at least 12 MB
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bench/settings_bench_data.h"
#include "settings/cipher_file.h"

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_make_settings_data DIR KEY\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::size_t size = 16u << 20;
  const std::string plain = kalvo::bench::RandomBytes(size);
  Write(dir / "package16.xmb", kalvo::EncipherBytes(argv[2], plain, 0x03020100u, 0x07060504u));
  Write(dir / "cipher16.bin", kalvo::bench::RandomBytes(size));
  Write(dir / "large.xml", kalvo::bench::LargePacket(12u << 20));
  return 0;
}
