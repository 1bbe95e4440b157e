#include "marks/earlier_marks.h"

#include <gtest/gtest.h>

#include "sheets/fake_spreadsheet.h"

namespace kalvo {
namespace {

TEST(IsRunNote, TellsTheRunsCommentsFromEveryOtherText) {
  struct Case {
    const char* text;
    bool ours;
  } cases[] = {
      // As runs write them: a value, a line-item value, a failed check with its rule, a value
      // and a check on one cell, two rules, an engine error with its SQL.
      {"OIBDrustva Greška u Excel podacima (neispravan OIB)", true},
      {"Greška u Excel podacima (decimalni broj): [n/p] [Decimal_TD18_FD2_POS_Z___5]", true},
      {"Greška - podaci ne odgovaraju specifikaciji:\n\nKP-102 Bilanca: Kratkotrajna imovina", true},
      {"KratkotrajnaFinancijskaImovina Greška u Excel podacima (decimalni broj - broj decimalnih "
       "znamenaka [2]):\rGreška - podaci ne odgovaraju specifikaciji:\n\nKP-102 Bilanca",
       true},
      {"Greška - podaci ne odgovaraju specifikaciji:\n\nKP-1 prvo\n\nKP-2 drugo", true},
      {"Query failed:DatabaseError : Dynamic SQL Error\rselect 1\nfrom rdb$database\n\nKP-9", true},
      // The cell's own text quoted over several lines.
      {"Iznos Greška u Excel podacima (decimalni broj): [12\nab]", true},
      // The same after a saved workbook changed the breaks to LF or CR LF.
      {"A Greška u Excel podacima (cijeli broj):\nGreška - podaci ne odgovaraju specifikaciji:", true},
      {"Greška - podaci ne odgovaraju specifikaciji:\r\n\r\nKP-102", true},
      // A user's own notes, alone or around ours.
      {"", false},
      {"Provjeriti s knjigovodstvom", false},
      {"Greška u podacima, ispraviti", false},
      {"Moja bilješka\rOIBDrustva Greška u Excel podacima (neispravan OIB)", false},
      {"OIBDrustva Greška u Excel podacima (neispravan OIB)\nispravljeno 3.2.", false},
      {"Greška - podaci ne odgovaraju specifikaciji:\nnapomena bez prazne linije", false},
      {"Greška - podaci ne odgovaraju specifikaciji: vidi napomenu", false},
      {" Greška u Excel podacima (cijeli broj):", false},
      {"\n\nKP-102", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRunNote(c.text), c.ours) << c.text;
  }
}

TEST(ClearEarlierMarks, RemovesOnlyTheRunsCommentsAndTheirFill) {
  FakeSpreadsheet book;
  const int sheet = book.AddSheet("1. Bilanca");
  const int locked = book.AddSheet("Zaštićen", false, true);
  const int hidden = book.AddSheet("Skriven", true);
  const std::string ours = "Iznos Greška u Excel podacima (cijeli broj):";
  book.SetComment(sheet, 5, 4, ours);
  book.SetColor(sheet, 5, 4, kErrorColorIndex);
  book.SetComment(sheet, 6, 4, ours);     // marked without colour (-nocolors)
  book.SetColor(sheet, 6, 5, 7);          // the user's own colour beside it
  book.SetComment(sheet, 7, 4, "Moja bilješka");
  book.SetColor(sheet, 7, 4, kErrorColorIndex);
  book.SetColor(sheet, 8, 4, kErrorColorIndex);  // the user's red, no comment
  book.SetComment(sheet, 9, 4, ours);
  book.SetColor(sheet, 9, 4, 6);          // the user recoloured a marked cell
  book.SetComment(hidden, 2, 2, ours);
  book.SetColor(hidden, 2, 2, kErrorColorIndex);
  book.SetComment(locked, 3, 3, ours);
  book.SetColor(locked, 3, 3, kErrorColorIndex);

  EXPECT_EQ(ClearEarlierMarks(book), 4);

  EXPECT_FALSE(book.CommentAt(sheet, 5, 4));
  EXPECT_FALSE(book.ColorAt(sheet, 5, 4));
  EXPECT_FALSE(book.CommentAt(sheet, 6, 4));
  EXPECT_EQ(book.ColorAt(sheet, 6, 5), 7);
  EXPECT_EQ(book.CommentAt(sheet, 7, 4), "Moja bilješka");
  EXPECT_EQ(book.ColorAt(sheet, 7, 4), kErrorColorIndex);
  EXPECT_EQ(book.ColorAt(sheet, 8, 4), kErrorColorIndex);
  EXPECT_FALSE(book.CommentAt(sheet, 9, 4));
  EXPECT_EQ(book.ColorAt(sheet, 9, 4), 6);
  EXPECT_FALSE(book.CommentAt(hidden, 2, 2));
  EXPECT_FALSE(book.ColorAt(hidden, 2, 2));
  // A protected sheet is left as it is, and the rest goes on.
  EXPECT_EQ(book.CommentAt(locked, 3, 3), ours);
  EXPECT_EQ(book.ColorAt(locked, 3, 3), kErrorColorIndex);
}

}  // namespace
}  // namespace kalvo
