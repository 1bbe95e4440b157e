// Saved formulas, results and truth values read straight from small .xlsx files written here, in
// the forms writers use: a namespace prefix, shared formulas, empty and missing results.
#include "sheets/saved_values.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/folders.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;

// The first sheet's name holds an escaped ampersand, so asking for "Bil & ance" matches only if
// the name is unescaped. The sheets list rId3 before rId1, so the relation must be looked up by id
// and not by position.
const char kWorkbook[] =
    R"(<workbook xmlns:r="r"><sheets><sheet name="Bil &amp; ance" sheetId="1" r:id="rId3"/>)"
    R"(<sheet name="Druga" sheetId="2" r:id="rId1"/></sheets></workbook>)";
// One target is relative to xl/ and the other is an absolute member path with a leading slash;
// both must lead to the right worksheet.
const char kRels[] =
    R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId3" Target="/xl/worksheets/sheet1.xml"/></Relationships>)";
// The first sheet with the prefix "x:" on every element, as some generators write it.
const char kSheet1[] =
    R"(<x:worksheet><x:sheetData><x:row r="3">)"
    R"(<x:c r="A3"><x:f>_xlfn.XLOOKUP(2,B1:B2,C1:C2)</x:f><x:v>20</x:v></x:c>)"
    R"(<x:c r="B3" t="str"><x:f t="shared" si="0" ref="B3:B4">_xlfn.TEXTJOIN(",",TRUE,A1:A2)</x:f>)"
    R"(<x:v>1,2</x:v></x:c></x:row><x:row r="4">)"
    R"(<x:c r="B4" t="str"><x:f t="shared" si="0"/><x:v>a &amp; b</x:v></x:c>)"
    R"(<x:c r="C4" t="e"><x:f>NEPOZNATO*2</x:f><x:v>#NAME?</x:v></x:c>)"
    R"(<x:c r="D4"><x:f>A1*2</x:f><x:v></x:v></x:c><x:c r="E4"><x:f>A1*3</x:f></x:c>)"
    R"(<x:c r="H4" t="str"><x:f>IF(A1&gt;9,"x","")</x:f><x:v></x:v></x:c>)"
    R"(<x:c r="F4" t="b"><x:v>1</x:v></x:c><x:c r="G4" t="b"><x:f>1&gt;2</x:f><x:v>0</x:v></x:c>)"
    R"(<x:c r="AA10" t="s"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>)";
// The second sheet has no namespace prefix, no formula and no truth value, so ReadSavedBooleans
// leaves it out.
const char kSheet2[] = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)";

// Builds the test archive afresh on each call: any old file is removed and the archive is opened
// with ZIP_EXCL. Each member's text is one of the constant strings above.
fs::path WriteXlsx(const std::string& name) {
  const fs::path dir = TempFolder() / "saved-values-test";
  fs::create_directories(dir);
  const fs::path path = dir / name;
  fs::remove(path);
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  EXPECT_NE(archive, nullptr);
  for (const auto& [member, text] : std::vector<std::pair<const char*, const char*>>{
           {"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRels},
           {"xl/worksheets/sheet1.xml", kSheet1}, {"xl/worksheets/sheet2.xml", kSheet2}}) {
    // The constant strings outlive zip_close, where the archive is written, so the buffers are
    // handed over with no freeing (last argument 0).
    zip_source_t* source = zip_source_buffer(archive, text, std::strlen(text), 0);
    zip_file_add(archive, member, source, ZIP_FL_OVERWRITE);
  }
  EXPECT_EQ(zip_close(archive), 0);
  return path;
}

TEST(SavedValues, FormulasAndResultsOfTheWantedCells) {
  const fs::path path = WriteXlsx("values.xlsx");
  using Kind = SavedValue::Kind;
  // Each case gives a cell by 1-based row and column and the kind, number, text and formula
  // expected for it.
  const struct {
    int row, column;
    Kind kind;
    double number;
    const char* text;
    const char* formula;
  } cases[] = {
      {3, 1, Kind::kNumber, 20, "", "_xlfn.XLOOKUP(2,B1:B2,C1:C2)"},
      {3, 2, Kind::kText, 0, "1,2", "_xlfn.TEXTJOIN(\",\",TRUE,A1:A2)"},
      {4, 2, Kind::kText, 0, "a & b", "_xlfn.TEXTJOIN(\",\",TRUE,A1:A2)"},  // shared formula
      {4, 3, Kind::kError, 0, "#NAME?", "NEPOZNATO*2"},
      {4, 4, Kind::kNone, 0, "", "A1*2"},   // an empty result is none
      {4, 5, Kind::kNone, 0, "", "A1*3"},   // so is a missing one
      {4, 6, Kind::kBoolean, 1, "", ""},
      {4, 8, Kind::kText, 0, "", "IF(A1>9,\"x\",\"\")"},  // an empty text is a result
      {10, 27, Kind::kNone, 0, "", ""},     // a shared string is no formula's result
  };
  // Every case's cell is asked for, AA10 too, which holds a shared-string value but no formula.
  std::vector<std::pair<int, int>> wanted;
  for (const auto& c : cases) wanted.emplace_back(c.row, c.column);
  // The sheet is chosen by its unescaped name.
  const auto values = ReadSavedValues(path, "Bil & ance", wanted);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "R" << c.row << "C" << c.column);
    auto it = values.find({c.row, c.column});
    ASSERT_NE(it, values.end());
    EXPECT_EQ(it->second.kind, c.kind);
    // The number is compared only for kinds that carry one: for text, errors and none it is left
    // unchecked.
    if (c.kind == Kind::kNumber || c.kind == Kind::kBoolean) {
      EXPECT_EQ(it->second.number, c.number);
    }
    EXPECT_EQ(it->second.text, c.text);
    EXPECT_EQ(it->second.formula, c.formula);
  }
  // An unknown sheet name gives an empty map and no exception.
  EXPECT_TRUE(ReadSavedValues(path, "Nema ga", wanted).empty());
  // So does a path that cannot be opened as an archive, here a name under a regular file.
  EXPECT_TRUE(ReadSavedValues(path / "nije", "Druga", wanted).empty());
}

TEST(SavedValues, TruthValuesBySheet) {
  const fs::path path = WriteXlsx("booleans.xlsx");
  const SavedBooleans booleans = ReadSavedBooleans(path);
  // F4, a plain truth value, and G4, a formula's truth result, are both counted, keyed by row and
  // column.
  ASSERT_EQ(booleans.size(), 1u);  // "Druga" holds none
  EXPECT_EQ(booleans.at("Bil & ance"),
            (std::map<std::pair<int, int>, bool>{{{4, 6}, true}, {{4, 7}, false}}));
}

// A reference is column letters followed by row digits. Anything else gives {0, 0}: a missing
// part, row 0, lowercase letters, trailing letters or $ signs. XFD1048576 is the largest cell,
// 16384 columns by 1048576 rows.
TEST(SavedValues, CellReferences) {
  const struct {
    const char* reference;
    std::pair<int, int> at;
  } cases[] = {
      {"A1", {1, 1}},      {"Z9", {9, 26}},   {"AA10", {10, 27}}, {"XFD1048576", {1048576, 16384}},
      {"", {0, 0}},        {"A", {0, 0}},     {"1", {0, 0}},      {"A0", {0, 0}},
      {"a1", {0, 0}},      {"A1B", {0, 0}},   {"$A$1", {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCellReference(c.reference), c.at) << c.reference;
  }
}

}  // namespace
}  // namespace kalvo
