// Google Benchmark measurements of the settings pieces: the block cipher, deciphering a package
// into memory, the tag search and loading a large data packet.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/settings_bench_data.h"
#include "settings/blowfish.h"
#include "settings/cipher_file.h"
#include "settings/mem_table.h"
#include "settings/packet_loader.h"
#include "settings/packet_scan.h"

namespace {

// Used by all three Blowfish and deciphering benchmarks, so each one runs the same key schedule.
constexpr char kKey[] = "Kv7pQ2xZ9";

// Only key setup is timed. The same state is rebuilt on every pass, and reading one member of the
// result keeps the call from being optimised away.
void BM_BlowfishSetKey(benchmark::State& state) {
  kalvo::BlowfishState s;
  for (auto _ : state) {
    kalvo::BlowfishSetKey(s, kKey);
    benchmark::DoNotOptimize(s.P[0]);
  }
}
BENCHMARK(BM_BlowfishSetKey);

void BM_BlowfishDecryptBlock(benchmark::State& state) {
  kalvo::BlowfishState s;
  kalvo::BlowfishSetKey(s, kKey);
  // The two words are fed back on each pass, so every decryption works on the previous output and
  // can't be hoisted out of the loop.
  std::uint32_t w0 = 1, w1 = 2;
  for (auto _ : state) {
    kalvo::BlowfishDecryptBlock(s, w0, w1);
    benchmark::DoNotOptimize(w0);
  }
  // Each call handles one 8-byte block: two 32-bit words.
  state.SetBytesProcessed(state.iterations() * 8);
}
BENCHMARK(BM_BlowfishDecryptBlock);

void BM_DecipherFileToMemory16MiB(benchmark::State& state) {
  // The enciphered file is written once, before the timed loop, so only reading and deciphering
  // are measured. Without TMPDIR it goes under /tmp.
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path path =
      std::filesystem::path(tmp ? tmp : "/tmp") / "kalvo_bench_package16.xmb";
  {
    const std::string enc =
        kalvo::EncipherBytes(kKey, kalvo::bench::RandomBytes(16u << 20), 1, 2);
    std::ofstream(path, std::ios::binary).write(enc.data(), static_cast<std::streamsize>(enc.size()));
  }
  for (auto _ : state) {
    std::string plain = kalvo::DecipherFileToMemory(kKey, path);
    benchmark::DoNotOptimize(plain.data());
  }
  // The throughput counts the 16 MiB of plaintext, not the enciphered file's size.
  state.SetBytesProcessed(state.iterations() * (16 << 20));
  std::filesystem::remove(path);
}
BENCHMARK(BM_DecipherFileToMemory16MiB)->Unit(benchmark::kMillisecond);

void BM_TagSearch(benchmark::State& state) {
  const std::string text = kalvo::bench::LargePacket(4u << 20);
  const kalvo::TagSearch tag("</recorddata>");
  for (auto _ : state) {
    // Each pass searches the whole 4 MiB text from offset 0.
    benchmark::DoNotOptimize(tag.Find(text, 0, text.size()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TagSearch)->Unit(benchmark::kMillisecond);

void BM_LoadLargePacket(benchmark::State& state) {
  const std::string text = kalvo::bench::LargePacket(12u << 20);
  for (auto _ : state) {
    // A fresh table and loader on each pass, so every load starts from an empty table.
    kalvo::MemTable table;
    kalvo::TXMLDataset loader(&table);
    loader.LoadPacketFromStream(text);
    benchmark::DoNotOptimize(table.RecordCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_LoadLargePacket)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
