/*
 * Tests SheetGrid, a grid of texts addressed by 1-based row and column, with its case-folding
 * search that looks at A1 last. Also tests the classic colour palette by index.
 */
#include "sheets/sheet_grid.h"

#include <gtest/gtest.h>

#include "sheets/palette.h"

namespace kalvo {
namespace {

// The rows have different lengths. A1's text also occurs in B3 and A4, so the search order decides
// which cell is found.
SheetGrid Grid() {
  return SheetGrid({{"Oznaka pozicije (A1)", "x"},
                    {"", "", "ČAŠA"},
                    {"", "tekst OZNAKA POZICIJE"},
                    {"oznaka pozicije"}});
}

TEST(SheetGrid, TextsInsideAndOutside) {
  SheetGrid g = Grid();
  EXPECT_EQ(g.Text(1, 2), "x");
  EXPECT_EQ(g.Text(2, 3), "ČAŠA");
  EXPECT_EQ(g.Text(1, 3), "");
  EXPECT_EQ(g.Text(9, 1), "");
  EXPECT_EQ(g.Text(0, 1), "");
  // Writing below the last row grows the grid to that row, so RowCount goes from 4 to 6.
  g.SetText(6, 4, "novo");
  EXPECT_EQ(g.Text(6, 4), "novo");
  EXPECT_EQ(g.RowCount(), 6);
}

TEST(SheetGrid, FindSearchesRowsAfterA1AndA1Last) {
  struct Case {
    const char* text;
    std::optional<CellAddress> found;
  } cases[] = {
      {"Oznaka pozicije", CellAddress{3, 2}},  // case ignored, A1 skipped first
      {"(A1)", CellAddress{1, 1}},             // A1 is searched last
      {"čaša", CellAddress{2, 3}},             // Croatian letters fold too
      {"x", CellAddress{1, 2}},
      {"nema", std::nullopt},
      {"", std::nullopt},
  };
  SheetGrid g = Grid();
  for (const auto& c : cases) {
    EXPECT_EQ(g.Find(c.text), c.found) << c.text;
  }
  EXPECT_EQ(SheetGrid().Find("a"), std::nullopt);
}

TEST(SheetGrid, ContainsIgnoringCase) {
  EXPECT_TRUE(ContainsIgnoringCase("ŽUTO Đak", "žuto đ"));
  EXPECT_TRUE(ContainsIgnoringCase("Ćevap", "ĆEVAP"));
  EXPECT_FALSE(ContainsIgnoringCase("cevap", "ćevap"));
  EXPECT_TRUE(ContainsIgnoringCase("ab\xFF", "B\xFF"));  // malformed UTF-8 stays comparable
}

// The palette covers indices 1 to 56; 0 and 57 lie outside it and give nullopt.
TEST(Palette, ClassicIndices) {
  EXPECT_EQ(PaletteColor(kErrorColorIndex), 0xFF8080u);
  EXPECT_EQ(PaletteColor(1), 0x000000u);
  EXPECT_EQ(PaletteColor(56), 0x333333u);
  EXPECT_EQ(PaletteColor(0), std::nullopt);
  EXPECT_EQ(PaletteColor(57), std::nullopt);
}

}  // namespace
}  // namespace kalvo
