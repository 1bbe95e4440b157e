// ReadCompareSettings over small in-memory settings tables: the rows of the report type, the
// kinds of the data types, the blocks' row elements, elements and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/compare_settings.h"
#include "settings/settings_tables.h"

namespace kalvo {
namespace {

// Gives `table` text columns `columns` and the rows `rows`.
void Fill(MemTable& table, const std::vector<std::string>& columns,
          const std::vector<std::vector<std::string>>& rows) {
  // Every column is a string field, and all fields must be added before Open; rows can be appended
  // only after it.
  for (const std::string& column : columns) table.AddField({column, FieldType::kString});
  table.Open();
  for (const auto& row : rows) {
    table.Append();
    // Values are set by column index, so the entries of each row must follow the order of
    // `columns`.
    for (std::size_t i = 0; i < row.size(); ++i) table.SetValue(static_cast<int>(i), row[i]);
  }
  // Rewinds to the first row, so the reader starts at the top of the table.
  table.First();
}

class CompareSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The xmlfile column ties a row to a report type: Iznos has row 5 for "T" and row 6 for "G". A
    // blank xmlfile means the row is read for any type. group_node puts OIBOsobe and Neto in block
    // VI_555.
    Fill(tables_.kbmTemplate,
         {"nodename", "datatype", "excelfilev", "excelsheet", "excelr", "excelc", "descr",
          "xmlfile", "group_node"},
         {{"Iznos", "Decimal", "FIN", "1. Bilanca", "5", "4", "AOP 001 za T", "T", ""},
          {"Iznos", "Decimal", "FIN", "1. Bilanca", "6", "4", "AOP 001 za G", "G", ""},
          {"Broj", "Integer", " FIN ", "3. Poslovanje", "8", "3", "Broj ugovora", "", ""},
          {"Naziv", "Tekst", "DOD", "2. Opći", "3", "2", "Naziv", "", ""},
          {"OIBOsobe", "Tekst", "DOD", "12. VI", "7", "3", "VI stupac 3", "", "VI_555"},
          {"Neto", "Decimal", "DOD", "12. VI", "7", "13", "VI stupac 13", "", "VI_555"}});
    // The datatype names in kbmTemplate are resolved through this table: numeric and integer make
    // a position numeric, and char does not.
    Fill(tables_.kbmDtypes, {"datatype", "dbtype"},
         {{"Decimal", "numeric"}, {"Integer", "integer"}, {"Tekst", "char"}});
  }

  SettingsTables tables_;
};

TEST_F(CompareSettingsTest, PositionsOfTheReportType) {
  // An empty line-item table gives no blocks, so only positions are read.
  Fill(tables_.kbmLineItem, {"node", "vars", "xml"}, {});
  // With 'T', rows whose xmlfile is "T" or blank are read, and the "G" row of Iznos is skipped.
  const CompareSettings quarterly = ReadCompareSettings(tables_, 'T');
  ASSERT_NE(quarterly.Position("Iznos"), nullptr);
  EXPECT_EQ(quarterly.Position("Iznos")->description, "AOP 001 za T");
  EXPECT_EQ(quarterly.Position("Iznos")->row, 5);
  // The same tables read for 'G' give Iznos its other row, 6.
  EXPECT_EQ(ReadCompareSettings(tables_, 'G').Position("Iznos")->row, 6);
  const struct {
    const char* name;
    bool numeric;
    bool fin;
  } cases[] = {{"Iznos", true, true}, {"Broj", true, true}, {"Naziv", false, false},
               {"OIBOsobe", false, false}, {"Neto", true, false}};
  for (const auto& c : cases) {
    const ComparePosition* position = quarterly.Position(c.name);
    ASSERT_NE(position, nullptr) << c.name;
    EXPECT_EQ(position->numeric, c.numeric) << c.name;
    EXPECT_EQ(position->fin, c.fin) << c.name;
  }
  EXPECT_EQ(quarterly.Position("Nema"), nullptr);
}

TEST_F(CompareSettingsTest, BlocksWithTheirRowElementAndKeys) {
  // Each row's xml column yields its first tag as the block's row element: "VelikaIzlozenost"
  // after leading blanks, and "PrimljeniKredit" for KR_531.
  Fill(tables_.kbmLineItem, {"node", "vars", "xml", "descr"},
       {{"VI_555", "{Oznaka},{NazivOsobe},{OIBOsobe},{Neto},{DUMMY}",
         "    <VelikaIzlozenost>\r\n      <Oznaka>{Oznaka}</Oznaka>\r\n", "Velike izloženosti"},
        {"KR_531", "{OznakaKredita}, {NazivKreditora}", "<PrimljeniKredit><OznakaKredita/>", ""}});
  const CompareSettings settings = ReadCompareSettings(tables_, 'T');
  ASSERT_EQ(settings.blocks.size(), 2u);
  const CompareBlock& vi = settings.blocks[0];
  EXPECT_EQ(vi.row_element, "VelikaIzlozenost");
  EXPECT_EQ(vi.description, "Velike izloženosti");
  // The fifth name in vars, DUMMY, is not among the elements.
  EXPECT_EQ(vi.elements, (std::vector<std::string>{"Oznaka", "NazivOsobe", "OIBOsobe", "Neto"}));
  // VI_555's default key is OIBOsobe, not its first element Oznaka.
  EXPECT_EQ(vi.keys, (std::vector<std::string>{"OIBOsobe"}));
  // A blank after the comma in vars is allowed. KR_531's default key is its first element.
  EXPECT_EQ(settings.blocks[1].keys, (std::vector<std::string>{"OznakaKredita"}));
  // BlockOfRow returns a pointer into `blocks` for a known row element and null for an unknown
  // one.
  EXPECT_EQ(settings.BlockOfRow("PrimljeniKredit"), &settings.blocks[1]);
  EXPECT_EQ(settings.BlockOfRow("Nema"), nullptr);
}

// A package may name a block's keys itself (column "keys"); blank keeps the default.
TEST_F(CompareSettingsTest, KeysNamedByThePackage) {
  // In the keys column, braces are optional and blanks around names are trimmed:
  // "{NazivKreditora}, Valuta" gives two keys. " " counts as blank.
  Fill(tables_.kbmLineItem, {"node", "vars", "xml", "keys"},
       {{"KR_531", "{OznakaKredita},{NazivKreditora},{Valuta}", "<PrimljeniKredit>",
         "{NazivKreditora}, Valuta"},
        {"VI_555", "{Oznaka},{OIBOsobe}", "<VelikaIzlozenost>", " "}});
  const CompareSettings settings = ReadCompareSettings(tables_, 'T');
  ASSERT_EQ(settings.blocks.size(), 2u);
  EXPECT_EQ(settings.blocks[0].keys, (std::vector<std::string>{"NazivKreditora", "Valuta"}));
  // The VI_555 row, whose keys hold a single blank, keeps its default key OIBOsobe.
  EXPECT_EQ(settings.blocks[1].keys, (std::vector<std::string>{"OIBOsobe"}));
}

}  // namespace
}  // namespace kalvo
