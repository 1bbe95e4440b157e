// bench_decipher KEY FILE: deciphers a settings package into memory, as the program does (used by
// bench/run_settings_bench.sh to compare with openssl).
#include <cstdio>
#include <exception>

#include "settings/cipher_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_decipher KEY FILE\n");
    return 2;
  }
  try {
    const std::string plain = kalvo::DecipherFileToMemory(argv[1], argv[2]);
    // Touch the result so that nothing is optimised away.
    unsigned sum = 0;
    for (std::size_t i = 0; i < plain.size(); i += 4096) sum += static_cast<unsigned char>(plain[i]);
    return sum == 0xFFFFFFFFu ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
