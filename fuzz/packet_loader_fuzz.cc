// libFuzzer target: any bytes through the data packet loader. Errors of our own hierarchy are the
// expected outcome of bad input; anything else (a crash, another exception, a leak) is a bug.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "settings/mem_table.h"
#include "settings/packet_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kalvo::MemTable table("fuzz");
  kalvo::TXMLDataset loader(&table);
  // The same input is read twice: with the system's settings, then requiring semicolons and
  // updating rows by their first column, which reaches the other branches.
  for (int round = 0; round < 2; ++round) {
    try {
      loader.LoadPacketFromStream(bytes);
      for (table.First(); !table.Eof(); table.Next()) {
        for (int c = 0; c < table.FieldCount(); ++c) table.AsText(table.Field(c).name);
      }
    } catch (const kalvo::Error&) {
    }
    loader.SetIgnoreSemicolons(false);
    if (table.FieldCount() > 0) loader.SetUpdateByFieldNames(table.Field(0).name);
  }
  return 0;
}
