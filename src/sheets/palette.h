// The classic 56-colour palette of workbooks, in which cells are coloured by index.
#ifndef KALVO_SHEETS_PALETTE_H_
#define KALVO_SHEETS_PALETTE_H_

#include <cstdint>
#include <optional>

namespace kalvo {

// The colour of palette entry `index` (1..56) as 0xRRGGBB; std::nullopt outside 1..56.
// Entry 22 (the error marking) is 0xFF8080.
std::optional<uint32_t> PaletteColor(int index);

}  // namespace kalvo

#endif  // KALVO_SHEETS_PALETTE_H_
