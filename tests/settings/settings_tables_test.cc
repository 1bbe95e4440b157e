/*
 * Checks the typed views that SettingsTables gives over its MemTables: Template, Meta, Dtypes,
 * Checks, LineItem, Remove and Container. Each table is filled directly by Fill and then read
 * through a view's accessors. Reading a column the table lacks throws PacketError naming the table
 * and the field. The cases cover whole-number reads from text or integer columns, report-type
 * rules, Meta columns picked by a letter, Locate, and Clear.
 */
#include "settings/settings_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/errors.h"

namespace kalvo {
namespace {

// Fills `table` with text columns and rows (each row one value per column).
void Fill(MemTable& table, const std::vector<FieldDef>& fields,
          const std::vector<std::vector<FieldValue>>& rows) {
  // Clearing first lets one table be refilled with other columns; the fields must exist before
  // Open, and Open before Append.
  table.ClearFields();
  for (const FieldDef& field : fields) table.AddField(field);
  table.Open();
  for (const auto& row : rows) {
    table.Append();
    // Values go in by column position; a shorter row leaves the remaining columns unset.
    for (size_t i = 0; i < row.size(); ++i) table.SetValue(static_cast<int>(i), row[i]);
  }
  // Views read the current row, so each starts at the first one.
  table.First();
}

FieldDef Text(const char* name) { return {name, FieldType::kString, 0, false}; }
FieldDef Int(const char* name) { return {name, FieldType::kInteger, 0, false}; }

// The message uses the table's own name, kbmMemTable1 for Container(). Xsd('G') reports the column
// it looked for as G_XSD.
TEST(SettingsTablesTest, MissingColumnGivesTheTablesMessage) {
  SettingsTables tables;
  Fill(tables.kbmTemplate, {Text("nodename")}, {{std::string("A1")}});
  Fill(tables.kbmMeta, {Text("xls_ver")}, {{std::string("1")}});
  struct Case {
    std::function<void()> read;
    const char* message;
  } cases[] = {
      {[&] { tables.Template().excelr(); }, "kbmTemplate: Field 'excelr' not found"},
      {[&] { tables.Template().descr(); }, "kbmTemplate: Field 'descr' not found"},
      {[&] { tables.Meta().Xsd('G'); }, "kbmMeta: Field 'G_XSD' not found"},
      {[&] { tables.Dtypes().dbtype(); }, "kbmDtypes: Field 'dbtype' not found"},
      {[&] { tables.Checks().sql_text(); }, "kbmChecks: Field 'sql_text' not found"},
      {[&] { tables.LineItem().xml(); }, "kbmLineItem: Field 'xml' not found"},
      {[&] { tables.Remove().tag(); }, "kbmRemove: Field 'tag' not found"},
      {[&] { tables.Container().content(); }, "kbmMemTable1: Field 'content' not found"},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no error, expected " << c.message;
    } catch (const PacketError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// excelr is text here: " 7 " reads as 7 with the spaces ignored, "x1" throws ConversionError, and
// a null integer reads as 0.
TEST(SettingsTablesTest, WholeNumbersFromIntegerOrTextColumns) {
  SettingsTables tables;
  Fill(tables.kbmTemplate, {Text("nodename"), Text("excelr"), Int("excelc")},
       {{std::string("A1"), std::string("12"), std::int64_t{3}},
        {std::string("A2"), std::string(" 7 "), FieldValue{}},
        {std::string("A3"), std::string("x1"), std::int64_t{1}}});
  TemplateTable tmpl = tables.Template();
  EXPECT_EQ(tmpl.excelr(), 12);
  EXPECT_EQ(tmpl.excelc(), 3);
  tmpl.Next();
  EXPECT_EQ(tmpl.excelr(), 7);
  EXPECT_EQ(tmpl.excelc(), 0);  // null
  tmpl.Next();
  EXPECT_THROW(tmpl.excelr(), ConversionError);
}

// xmlfile lists the report letters a row serves: "TG" serves both and "G" only G. A blank value
// serves both, while "X" serves neither. IsFinWorkbook trims but keeps case, so " FIN " counts and
// "fin" does not. group_node counts only when it is non-blank after trimming.
TEST(SettingsTablesTest, ReportTypeRulesOfTemplateAndChecks) {
  SettingsTables tables;
  Fill(tables.kbmTemplate, {Text("xmlfile"), Text("excelfilev"), Text("group_node")},
       {{std::string("TG"), std::string(" FIN "), std::string("")},
        {std::string(" "), std::string("fin"), std::string(" VI_555 ")},
        {std::string("G"), std::string("DOD"), std::string("  ")},
        {std::string("X"), std::string(""), FieldValue{}}});
  TemplateTable tmpl = tables.Template();
  struct Row {
    bool t, g, fin, group;
  } expected[] = {{true, false, true, false},
                  {true, true, false, true},
                  {false, true, false, false},
                  {false, false, false, false}};
  for (const Row& row : expected) {
    EXPECT_EQ(tmpl.ServesReport('T'), row.t) << tmpl.table().RecNo();
    EXPECT_EQ(tmpl.ServesReport('G'), row.g) << tmpl.table().RecNo();
    EXPECT_EQ(tmpl.IsFinWorkbook(), row.fin) << tmpl.table().RecNo();
    EXPECT_EQ(tmpl.InLineItemGroup(), row.group) << tmpl.table().RecNo();
    tmpl.Next();
  }

  // gt must be empty, which applies to every letter, or match the letter exactly: "t" and " T"
  // apply to neither.
  Fill(tables.kbmChecks, {Text("gt")},
       {{std::string("")}, {std::string("T")}, {std::string("t")}, {std::string(" T")}});
  ChecksTable checks = tables.Checks();
  bool applies_t[] = {true, true, false, false};
  bool applies_g[] = {true, false, false, false};
  for (int i = 0; i < 4; ++i, checks.Next()) {
    EXPECT_EQ(checks.AppliesToReport('T'), applies_t[i]) << i;
    EXPECT_EQ(checks.AppliesToReport('G'), applies_g[i]) << i;
  }
}

// Columns are found without regard to case: Xsd('G') reads g_xsd, and Liste('G') reads G_LISTE.
TEST(SettingsTablesTest, MetaColumnsByReportTypeLetter) {
  SettingsTables tables;
  Fill(tables.kbmMeta, {Text("t_xsd"), Text("g_xsd"), Text("t_liste"), Text("G_LISTE")},
       {{std::string("t.xsd"), std::string("g.xsd"), std::string("tl.xsd"),
         std::string("gl.xsd")}});
  MetaTable meta = tables.Meta();
  EXPECT_EQ(meta.Xsd('T'), meta.t_xsd());
  EXPECT_EQ(meta.Xsd('G'), "g.xsd");
  EXPECT_EQ(meta.Liste('T'), "tl.xsd");
  EXPECT_EQ(meta.Liste('G'), "gl.xsd");
}

// Locate compares case-sensitively, and a failed search leaves the view on the row found before.
TEST(SettingsTablesTest, LookupsByKeyLeaveTheRowWhenNothingMatches) {
  SettingsTables tables;
  Fill(tables.kbmDtypes, {Text("datatype"), Int("dblen")},
       {{std::string("a"), std::int64_t{1}}, {std::string("b"), std::int64_t{2}}});
  DtypesTable dtypes = tables.Dtypes();
  ASSERT_TRUE(dtypes.Locate("b"));
  EXPECT_EQ(dtypes.dblen(), 2);
  EXPECT_FALSE(dtypes.Locate("B"));
  EXPECT_EQ(dtypes.datatype(), "b");
}

// Clear drops kbmMemTable1's fields as well as its rows, and loaded() turns false.
TEST(SettingsTablesTest, ClearMakesThePackageUnloaded) {
  SettingsTables tables;
  Fill(tables.kbmMemTable1, {Text("filename")}, {{std::string("x")}});
  EXPECT_TRUE(tables.loaded());
  tables.Clear();
  EXPECT_FALSE(tables.loaded());
  EXPECT_EQ(tables.kbmMemTable1.FieldCount(), 0);
}

}  // namespace
}  // namespace kalvo
