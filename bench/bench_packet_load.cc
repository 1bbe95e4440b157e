// bench_packet_load FILE: loads one data packet file into an in-memory table (used by
// bench/run_settings_bench.sh to compare with xmllint --noout).
#include <cstdio>
#include <exception>

#include "settings/mem_table.h"
#include "settings/packet_loader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_packet_load FILE\n");
    return 2;
  }
  try {
    kalvo::MemTable table;
    kalvo::TXMLDataset loader(&table);
    loader.LoadPacketFromFile(argv[1]);
    return table.RecordCount() > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
