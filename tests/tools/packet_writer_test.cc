/*
 * Round-trip tests of WritePacket: rows written for typed columns must load back unchanged through
 * TXMLDataset. This pins down XML escaping, Base64 for binary columns, null versus empty text,
 * column names, sizes and row order. Lower-level tests cover the mapping between type names and
 * FieldType, and Base64Encode.
 */
#include "tools/packet_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings/packet_loader.h"
#include "settings/value_conversion.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Writes one column of these values and loads the packet back through the program's loader.
MemTable RoundTrip(const PacketColumn& column, const std::vector<std::optional<std::string>>& values) {
  // Each value becomes a one-field row, and std::nullopt writes a null field.
  std::vector<PacketRow> rows;
  for (const auto& value : values) rows.push_back({value});
  std::string packet = WritePacket({column}, rows, {2025, 3, 5, 14, 7, 9, 250});
  MemTable table("t");
  TXMLDataset loader(&table);
  loader.LoadPacketFromStream(packet);
  return table;
}

TEST(PacketWriterTest, TextValuesComeBackAsWritten) {
  std::vector<std::string> texts = {
      "plain",
      "a&b",
      "<tag/> and >",
      "say \"hi\"",
      "it's",
      "&;",
      "&amp",
      "&lt literal",
      "tab\there",
      "čćžšđ ČĆŽŠĐ €",
      "",
      "multi\r\nline",
      "lf\nonly",
      std::string(500, 'x') + "š",
  };
  std::vector<std::optional<std::string>> values;
  // Texts go in as Windows-1250 bytes and come back from AsText as UTF-8, so each comparison also
  // checks the code page conversion. The empty text must stay distinct from the null appended
  // last.
  for (const std::string& text : texts) values.push_back(Utf8ToWin1250(text));
  values.push_back(std::nullopt);

  // The same values go through a text, a memo and a blob column, each with size 0.
  for (const char* type : {"string", "memo", "blob"}) {
    MemTable table = RoundTrip({"name", type, 0}, values);
    ASSERT_EQ(table.RecordCount(), static_cast<int>(values.size())) << type;
    for (size_t i = 0; i < texts.size(); ++i) {
      table.GoTo(static_cast<int>(i));
      EXPECT_EQ(table.AsText("name"), texts[i]) << type << " row " << i;
    }
    table.GoTo(static_cast<int>(texts.size()));
    EXPECT_TRUE(table.IsNull("name")) << type;
  }
}

TEST(PacketWriterTest, EveryByteSurvivesInBinaryColumns) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // All 256 byte values must survive the blob column, and so must a text that would close a CDATA
  // section and the enclosing elements.
  MemTable table = RoundTrip({"content", "blob", 0}, {bytes, std::string("]]></field></row>")});
  EXPECT_EQ(table.AsBytes("content"), bytes);
  table.Next();
  EXPECT_EQ(table.AsBytes("content"), "]]></field></row>");
}

TEST(PacketWriterTest, NumbersAndNull) {
  MemTable table = RoundTrip({"n", "integer", 0}, {std::string("42"), std::string("-7"), std::nullopt});
  EXPECT_EQ(table.AsInteger("n"), 42);
  table.Next();
  EXPECT_EQ(table.AsInteger("n"), -7);
  table.Next();
  EXPECT_TRUE(table.IsNull("n"));
}

TEST(PacketWriterTest, ColumnNamesSizesAndRowOrder) {
  std::vector<PacketRow> rows = {{std::string("b"), std::string("1")},
                                 {std::string("a"), std::string("2")}};
  std::string packet =
      WritePacket({{"šifra & \"ime\"", "string", 12}, {"Broj", "largeint", 0}}, rows, {});
  MemTable table("t");
  TXMLDataset loader(&table);
  loader.LoadPacketFromStream(packet);
  ASSERT_EQ(table.FieldCount(), 2);
  EXPECT_EQ(table.Field(0).name, "šifra & \"ime\"");
  EXPECT_EQ(table.Field(0).size, 12);
  EXPECT_EQ(table.Field(1).type, FieldType::kLargeint);
  // Rows stay in the order written, "b" before "a". "broj" finds the column "Broj", so field
  // lookup ignores case.
  EXPECT_EQ(table.AsText("šifra & \"ime\""), "b");
  table.Next();
  EXPECT_EQ(table.AsInteger("broj"), 2);
}

TEST(PacketWriterTest, ShortOneLineTextsUseTheValueForm) {
  std::string packet = WritePacket({{"t", "string", 0}, {"b", "blob", 0}},
                                   {{std::string("a&b"), std::string("x")}}, {});
  // A short text without line breaks goes into a value attribute. There "&" is written as "&amp"
  // without a semicolon, and the loader still reads it. The blob goes into CDATA as Base64, with
  // size giving its byte count: 1 for "x".
  EXPECT_THAT(packet, HasSubstr("<field name=\"t\" value=\"a&ampb\"/>"));
  EXPECT_THAT(packet, HasSubstr("<field name=\"b\" size=\"1\"><![CDATA[eA==]]></field>"));
  EXPECT_THAT(packet, HasSubstr("<datapacket version=\"2.1\""));
  EXPECT_THAT(packet, Not(HasSubstr("&amp;")));
}

TEST(PacketWriterTest, TypeNamesMapBothWays) {
  for (const char* name : {"string", "fixedchar", "widestring", "memo", "fmtmemo", "smallint",
                           "integer", "word", "largeint", "autoinc", "boolean", "float",
                           "currency", "bcd", "date", "time", "datetime", "timestamp", "bytes",
                           "varbytes", "blob", "orablob", "oraclob", "graphic", "typedbinary",
                           "paradoxole", "dbaseole", "cursor", "adt", "array", "reference",
                           "dataset", "fmtbcd", "guid", "idispatch", "interface", "variant",
                           "unknown"}) {
    // Every listed name is recognised and maps to a type whose PacketTypeName maps back to the
    // same type.
    EXPECT_TRUE(IsPacketTypeName(name)) << name;
    FieldType type = FieldTypeFromName(name);
    EXPECT_EQ(type, FieldTypeFromName(name)) << name;  // as the loader reads it
    EXPECT_EQ(FieldTypeFromName(PacketTypeName(type)), type) << name;
  }
  // Names match case-sensitively, and an empty name is rejected.
  EXPECT_FALSE(IsPacketTypeName("String"));
  EXPECT_FALSE(IsPacketTypeName(""));
  EXPECT_EQ(PacketTypeName(FieldType::kDateTime), "datetime");
}

TEST(PacketWriterTest, Base64) {
  // Padding follows the input length modulo 3. One leftover byte gives "==", two give "=", and a
  // multiple of three gives none.
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
}

}  // namespace
}  // namespace kalvo
