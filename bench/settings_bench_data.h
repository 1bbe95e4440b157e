// Generated inputs of the settings benchmarks: a large data packet and random data.
#ifndef KALVO_BENCH_SETTINGS_BENCH_DATA_H_
#define KALVO_BENCH_SETTINGS_BENCH_DATA_H_

#include <cstddef>
#include <string>

namespace kalvo::bench {

// `size` pseudo-random bytes (fixed seed).
std::string RandomBytes(std::size_t size);

// A data packet of at least `min_bytes` bytes in the form of the settings tables: text and
// integer columns with Windows-1250 letters and entity references in the values, and a base64
// binary column in every tenth row.
std::string LargePacket(std::size_t min_bytes);

}  // namespace kalvo::bench

#endif  // KALVO_BENCH_SETTINGS_BENCH_DATA_H_
