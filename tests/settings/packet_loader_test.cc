/*
 * Drives TXMLDataset::LoadPacketFromStream and LoadPacketFromFile with packets built from the
 * helper pieces, and checks either the exact error text or the rows left in a MemTable, read back
 * through Dump. LoadError turns a thrown Error into its message and a clean load into an empty
 * string, so one case table can mix passing and failing packets. A loader keeps some state between
 * loads: semicolon handling, fields-by-number and update keys persist. A packet with metadata
 * rebuilds the table, while one without metadata leaves it as it was. Settings inside a 2.2 packet
 * apply only while that packet loads.
 */
#include "settings/packet_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "common/errors.h"
#include "settings/packet_test_util.h"

namespace kalvo {
namespace {

using testing::Dump;
using testing::kDeclaration;
using testing::Metadata;
using testing::Packet;
using testing::PacketTag;
namespace fs = std::filesystem;

// Two columns, a text of size 10 and an integer, so Dump prints each row as code|n. Most failure
// cases need valid metadata so that only the piece under test is wrong.
const char kTwoColumns[] =
    "<fielddef name=\"code\" datatype=\"string\" fieldsize=\"10\"/>\r\n"
    "<fielddef name=\"n\" datatype=\"integer\"/>\r\n";

// With rows empty the packet still carries the metadata and an empty row list.
std::string TwoColumnPacket(std::string_view rows, std::string_view version = "2.1") {
  return Packet(Metadata(kTwoColumns) + "<recorddata>\r\n" + std::string(rows) +
                    "\r\n</recorddata>",
                version);
}

// Packet ends in \r\n, so dropping two characters leaves </datapacket> last. Text appended
// afterwards is then counted from the closing tag exactly, which the 14- and 15-character cases
// depend on.
std::string WithoutLastLineBreak(std::string packet) {
  packet.resize(packet.size() - 2);
  return packet;
}

// Only Error and its subclasses are caught; any other exception escapes and fails the test. Taking
// the loader by reference lets a case set options on it first, as EntityReferences and the
// settings test do.
std::string LoadError(TXMLDataset& loader, const std::string& packet) {
  try {
    loader.LoadPacketFromStream(packet);
  } catch (const Error& e) {
    return e.what();
  }
  // Success is reported as "", so cases that must load compare against the empty string.
  return "";
}

// A fresh table and loader on each call, so no option left by an earlier load reaches the case.
std::string LoadError(const std::string& packet) {
  MemTable table;
  TXMLDataset loader(&table);
  return LoadError(loader, packet);
}

// Unlike LoadError, this lets a load error propagate, so callers wrap it in EXPECT_NO_THROW.
std::string LoadDump(const std::string& packet) {
  MemTable table;
  TXMLDataset loader(&table);
  loader.LoadPacketFromStream(packet);
  return Dump(table);
}

// Each case breaks one part of an otherwise valid packet and expects the loader's exact message.
// Leading space, a byte-order mark or a line break inside <?xml all give "Invalid Stream", while
// leading line breaks are accepted (see AcceptedVariantsLoadTheRows).
TEST(PacketLoaderTest, FailuresGiveTheFormatsMessages) {
  const std::string good_rows = "<row><field name=\"code\" value=\"A\"/></row>";
  struct Case {
    const char* what;
    std::string packet;
    const char* message;
  };
  // A fielddef with no datatype, or with two spaces before it, defines no column, so the name is
  // later reported as missing. A size that disagrees with the CDATA content gives "Unexpected
  // CDATA Size", and so does a size with no CDATA at all. A non-zero count must equal the number
  // of rows.
  const Case cases[] = {
      {"empty text", "", "Invalid Stream"},
      {"leading space", " " + TwoColumnPacket(good_rows), "Invalid Stream"},
      {"byte-order mark", "\xEF\xBB\xBF" + TwoColumnPacket(good_rows), "Invalid Stream"},
      {"line break after <?xml", "<?xml\nversion=\"1.0\"?>" + PacketTag("2.1") + "</datapacket>",
       "Invalid Stream"},
      {"declaration never ends", "<?xml version=\"1.0\"><datapacket></datapacket>",
       "XML Headers not found"},
      {"no packet element", std::string(kDeclaration) + "<other/>", "Datapacket not found"},
      {"no closing tag", std::string(kDeclaration) + PacketTag("2.1") + Metadata(kTwoColumns),
       "Datapacket not found"},
      {"15 characters after the closing tag", WithoutLastLineBreak(TwoColumnPacket(good_rows)) + "<!--comment!-->",
       "Datapacket not found"},
      {"no date", std::string(kDeclaration) + "<datapacket version=\"2.1\"></datapacket>",
       "Invalid argument to date encode"},
      {"impossible date",
       std::string(kDeclaration) +
           "<datapacket day=\"30\" month=\"2\" year=\"2026\"></datapacket>",
       "Invalid argument to date encode"},
      {"impossible time",
       std::string(kDeclaration) +
           "<datapacket day=\"1\" month=\"2\" year=\"2026\" hour=\"24\"></datapacket>",
       "Invalid argument to time encode"},
      {"date not a number",
       std::string(kDeclaration) + "<datapacket day=\"x1\" month=\"2\" year=\"2026\"></datapacket>",
       "'x1' is not a valid integer value"},
      {"version not a number", TwoColumnPacket(good_rows, "two"),
       "'two' is not a valid floating point value"},
      {"version 2.3", TwoColumnPacket(good_rows, "2.3"), "Incompatible datapacket version"},
      {"settings element lacks an attribute",
       Packet("<settings decimalseparator=\".\"/>" + Metadata(kTwoColumns), "2.2"),
       "Blank global value not accepted"},
      {"column without type",
       Packet(Metadata("<fielddef name=\"code\" fieldsize=\"10\"/>")),
       "Field name: code does not exist in the dataset"},
      {"two spaces before datatype",
       Packet(Metadata("<fielddef name=\"code\"  datatype=\"string\"/>")),
       "Field name: code does not exist in the dataset"},
      {"fieldsize not a number",
       Packet(Metadata("<fielddef name=\"code\" datatype=\"string\" fieldsize=\"1O\"/>")),
       "'1O' is not a valid integer value"},
      {"row field naming no column", TwoColumnPacket("<row><field name=\"x\" value=\"1\"/></row>"),
       "Field name: x does not exist in the dataset"},
      {"row field with three attributes",
       TwoColumnPacket("<row><field name=\"n\" value=\"1\" extra=\"2\"/></row>"),
       "Invalid parameter count"},
      {"row field with one attribute", TwoColumnPacket("<row><field name=\"n\"/></row>"),
       "Invalid parameter count"},
      {"row field with datapos", TwoColumnPacket("<row><field name=\"n\" datapos=\"1\"/></row>"),
       "Invalid Datapos"},
      {"row field with another form", TwoColumnPacket("<row><field name=\"n\" text=\"1\"/></row>"),
       "Unexpected parameter(s)"},
      {"size one too large",
       TwoColumnPacket("<row><field name=\"code\" size=\"4\"><![CDATA[YWJj]]></field></row>"),
       "Unexpected CDATA Size"},
      {"size without CDATA",
       TwoColumnPacket("<row><field name=\"code\" size=\"3\"></field></row>"),
       "Unexpected CDATA Size"},
      {"count 5 with 4 rows",
       Packet(Metadata(kTwoColumns) + "<recorddata count=\"5\">" +
              "<row></row><row></row><row></row><row></row></recorddata>"),
       "Incorrect Record Count Received"},
      {"bad entity", TwoColumnPacket("<row><field name=\"code\" value=\"a&b\"/></row>"),
       "Invalid Escaped AnsiString"},
      {"integer value", TwoColumnPacket("<row><field name=\"n\" value=\"1.5\"/></row>"),
       "'1.5' is not a valid integer value for field 'n'"},
  };
  // what is streamed into the failure text, so a broken case names itself.
  for (const Case& c : cases) {
    EXPECT_EQ(LoadError(c.packet), c.message) << c.what;
  }
}

TEST(PacketLoaderTest, DatasetNotAssigned) {
  TXMLDataset loader(nullptr);
  // The inner try checks the message and rethrows, so EXPECT_THROW still checks that the type is
  // PacketError and not just any Error.
  EXPECT_THROW(
      {
        try {
          loader.LoadPacketFromStream(TwoColumnPacket(""));
        } catch (const PacketError& e) {
          EXPECT_STREQ(e.what(), "Dataset not assigned");
          throw;
        }
      },
      PacketError);
}

// Every case must give the same two rows. The second row names its column CODE, so row fields
// match columns without regard to case, and its missing n is stored as null.
TEST(PacketLoaderTest, AcceptedVariantsLoadTheRows) {
  const std::string rows =
      "<row><field name=\"code\" value=\"A1\"/><field name=\"n\" value=\"7\"/></row>\r\n"
      "<row><field name=\"CODE\" value=\"B2\"/></row>";
  const std::string body =
      Metadata(kTwoColumns) + "<recorddata count=\"2\">\r\n" + rows + "\r\n</recorddata>";
  const std::string expected = "A1|7\nB2|NULL\n";
  struct Case {
    const char* what;
    std::string packet;
  };
  // Accepted variations are leading line breaks, upper-case tags and declaration, trailing
  // whitespace, a missing version, 2.0, 2.2 without settings, and "2,2" with a comma. Below 2.2,
  // the row list may also come before the metadata.
  const Case cases[] = {
      {"plain", Packet(body)},
      {"line breaks before the declaration", "\r\n\r\n" + Packet(body)},
      {"upper-case XML and tags",
       "<?XML version=\"1.0\"?><DATAPACKET day=\"1\" month=\"1\" year=\"2000\">" +
           Metadata(kTwoColumns) + "<RecordData count=\"2\">" + rows + "</RECORDDATA></DataPacket>"},
      {"trailing spaces and line breaks", Packet(body) + "   \r\n\r\n  \t\r\n"},
      {"14 characters after the closing tag", WithoutLastLineBreak(Packet(body)) + "<!--comment-->"},
      {"no version (below 2.2)", Packet(body, "")},
      {"version 2.0", Packet(body, "2.0")},
      {"version 2.2 without settings", Packet(body, "2.2")},
      {"version 2,2", Packet(body, "2,2")},
      {"row list before metadata below 2.2",
       Packet("<recorddata count=\"2\">" + rows + "</recorddata>\r\n" + Metadata(kTwoColumns))},
      {"count 0 skips the check",
       Packet(Metadata(kTwoColumns) + "<recorddata count=\"0\">" + rows + "</recorddata>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dump;
    // The assignment sits inside the macro, so a throw leaves dump empty and the next check fails
    // too, under the same trace.
    EXPECT_NO_THROW(dump = LoadDump(c.packet));
    EXPECT_EQ(dump, expected);
  }
}

// At 2.2 the attribute names on the metadata tag decide which parts are read: naming only
// fielddefs builds the two columns but skips the rows. A 2.1 packet reads the rows regardless of
// those names.
TEST(PacketLoaderTest, Version22ReadsOnlyWhatTheMetadataNames) {
  const std::string rows = "<row><field name=\"code\" value=\"A\"/></row>";
  const std::string no_recorddata =
      Metadata(kTwoColumns, "fielddefs=\"\"") + "<recorddata>" + rows + "</recorddata>";
  MemTable table;
  TXMLDataset loader(&table);
  loader.LoadPacketFromStream(Packet(no_recorddata, "2.2"));
  EXPECT_EQ(table.FieldCount(), 2);
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_FALSE(loader.Options().has_record_data);
  EXPECT_TRUE(loader.Options().has_field_defs);
  // The same packet stamped 2.1 loads its rows.
  loader.LoadPacketFromStream(Packet(no_recorddata, "2.1"));
  EXPECT_EQ(Dump(table), "A|NULL\n");
  // A 2.2 packet does not look for rows before the metadata.
  loader.LoadPacketFromStream(Packet("<recorddata>" + rows + "</recorddata>" +
                                         Metadata(kTwoColumns), "2.2"));
  // Zero and not one: the A row from the previous load is gone, so this packet reset the table
  // even though it loaded no rows.
  EXPECT_EQ(table.RecordCount(), 0);
}

// A packet with no metadata part raises no error and changes nothing; even its empty row is not
// added.
TEST(PacketLoaderTest, PacketWithoutMetadataLeavesTheTableAlone) {
  MemTable table;
  TXMLDataset loader(&table);
  loader.LoadPacketFromStream(TwoColumnPacket("<row><field name=\"code\" value=\"X\"/></row>"));
  loader.LoadPacketFromStream(Packet("<recorddata><row></row></recorddata>"));
  EXPECT_EQ(Dump(table), "X|NULL\n");
}

TEST(PacketLoaderTest, RowFieldForms) {
  const std::string columns =
      "<fielddef name=\"code\" datatype=\"string\" fieldsize=\"5\"/>\r\n"
      "<fielddef name=\"content\" datatype=\"blob\"/>\r\n"
      "<fielddef name=\"n\" datatype=\"integer\"/>\r\n";
  // Wraps one row's field elements in a packet over the three columns: text of size 5, blob and
  // integer.
  auto load = [&](std::string_view row) {
    return LoadDump(Packet(Metadata(columns) + "<recorddata><row>" + std::string(row) +
                           "</row></recorddata>"));
  };
  // An empty row: every column null.
  EXPECT_EQ(load(""), "NULL|NULL|NULL\n");
  // "value" first: the field is skipped.
  EXPECT_EQ(load("<field value=\"1\" name=\"n\"/>"), "NULL|NULL|NULL\n");
  // size below 0: null; 0: the empty value.
  EXPECT_EQ(load("<field name=\"code\" size=\"-1\"/><field name=\"content\" size=\"0\"/>"),
            "NULL||NULL\n");
  // base64, split over lines, with and without padding, decodes the same.
  for (const char* data : {"<![CDATA[SGVsbG8s\r\nIHdvcmxk\r\nIQ==]]>",
                           "<![CDATA[SGVs bG8sIHdv\ncmxkIQ]]>", "<![CDATA[SGVsbG8sIHdvcmxkIQ]]>"}) {
    SCOPED_TRACE(data);
    // size must match the decoded length, 13 here. The n field after the CDATA checks that parsing
    // continues past it.
    EXPECT_EQ(load(std::string("<field name=\"content\" size=\"13\">") + data +
                   "</field><field name=\"n\" value=\"3\"/>"),
              "NULL|Hello, world!|3\n");
  }
  // A base64 value in a text column is stored whole (the size cut is for "value" texts).
  EXPECT_EQ(load("<field name=\"code\" size=\"13\"><![CDATA[SGVsbG8sIHdvcmxkIQ==]]></field>"),
            "Hello, world!|NULL|NULL\n");
}

// Text columns are decoded from Windows-1250 and cut to their size. The memo column keeps raw
// bytes and decodes only when read as text.
TEST(PacketLoaderTest, ValuesAreWindows1250) {
  const std::string columns =
      "<fielddef name=\"code\" datatype=\"string\" fieldsize=\"4\"/>\r\n"
      "<fielddef name=\"content\" datatype=\"memo\"/>\r\n";
  MemTable table;
  TXMLDataset loader(&table);
  // "čćžšđ" in Windows-1250 is five bytes; the text column is cut to four characters.
  loader.LoadPacketFromStream(
      Packet(Metadata(columns) +
             "<recorddata><row><field name=\"code\" value=\"\xE8\xE6\x9E\x9A\xF0\"/>"
             "<field name=\"content\" value=\"\xC8&amp\"/></row></recorddata>"));
  EXPECT_EQ(table.AsText("code"), "čćžš");
  // A binary column keeps its bytes as they stand (entities not decoded); read as text they are
  // decoded from Windows-1250.
  EXPECT_EQ(table.AsBytes("content"), "\xC8&amp");
  EXPECT_EQ(table.AsText("content"), "Č&amp");
}

// Entity handling depends on SetIgnoreSemicolons. When it is on (the default, per
// PacketProperties), the name is read from the front of what follows & and any ; stays as text:
// "&amp;" gives "&;" and "&aposs" gives "'s". Names also match without regard to case. When it is
// off, the semicolon is required and consumed. &nbsp and a bare trailing & fail.
TEST(PacketLoaderTest, EntityReferences) {
  struct Case {
    const char* value;
    bool ignore_semicolons;
    const char* text;  // nullptr: "Invalid Escaped AnsiString"
  };
  const Case cases[] = {
      {"a&ampb", true, "a&b"},
      {"a&amp;b", true, "a&;b"},
      {"&apos&QUOT&Lt&gt", true, "'\"<>"},
      {"&aposs", true, "'s"},
      {"a&amp;b", false, "a&b"},
      {"&lt;&gt;", false, "<>"},
      {"a&ampb", false, nullptr},
      {"&nbsp", true, nullptr},
      {"tail&", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MemTable table;
    TXMLDataset loader(&table);
    loader.SetIgnoreSemicolons(c.ignore_semicolons);
    const std::string packet = TwoColumnPacket(
        std::string("<row><field name=\"code\" value=\"") + c.value + "\"/></row>");
    // nullptr marks a case that must fail. The same loader goes to LoadError so that the semicolon
    // option set on it applies.
    if (c.text) {
      loader.LoadPacketFromStream(packet);
      EXPECT_EQ(table.AsText("code"), c.text);
    } else {
      EXPECT_EQ(LoadError(loader, packet), "Invalid Escaped AnsiString");
    }
  }
}

// The settings element lists every attribute; a missing one is refused, as a failure case shows.
// fieldsbynumber and updatebyfieldnames become loader options that outlive the load, while
// separators and formats are used only while it runs.
TEST(PacketLoaderTest, Version22SettingsApplyOnlyDuringTheLoad) {
  const std::string settings =
      "<settings currencydecimals=\"2\" currencyformat=\"0\" currencystring=\"kn\" "
      "dateseparator=\".\" decimalseparator=\",\" listseparator=\";\" longtimeformat=\"hh:nn:ss\" "
      "negcurrformat=\"1\" shortdateformat=\"dd.mm.yyyy\" shorttimeformat=\"hh:nn\" "
      "thousandseparator=\".\" timeamstring=\"AM\" timepmstring=\"PM\" timeseparator=\":\" "
      "twodigityearcenturywindow=\"50\" fieldsbynumber=\"true\" "
      "updatebyfieldnames=\"code&#59;\"/>";
  const std::string columns =
      "<fielddef name=\"code\" datatype=\"string\" fieldsize=\"10\"/>\r\n"
      "<fielddef name=\"x\" datatype=\"float\"/>\r\n"
      "<fielddef name=\"d\" datatype=\"date\"/>\r\n";
  MemTable table;
  TXMLDataset loader(&table);
  // Captured before any load, to compare after both a failed and a successful load.
  const ConversionSettings before = loader.ApplicationSettings();
  // Entity references of "updatebyfieldnames" need their semicolon: "&#59;" is not one of the
  // five, so this fails, and the application's settings are untouched afterwards.
  EXPECT_EQ(LoadError(loader, Packet(settings + Metadata(columns), "2.2")),
            "Invalid Escaped AnsiString");
  EXPECT_EQ(loader.ApplicationSettings(), before);

  std::string good = settings;
  // "code&#59;" is nine characters; replacing them leaves the plain key name code.
  good.replace(good.find("code&#59;"), 9, "code");
  loader.LoadPacketFromStream(Packet(good + Metadata(columns) +
                                         "<recorddata><row><field name=\"0\" value=\"a\"/>"
                                         "<field name=\"1\" value=\"1.5\"/>"
                                         "<field name=\"2\" value=\"24.12.2026\"/></row>"
                                         "<row><field name=\"0\" value=\"a\"/>"
                                         "<field name=\"1\" value=\"2,5\"/></row>"
                                         "<row><field name=\"0\" value=\"b\"/></row>"
                                         "</recorddata>",
                                     "2.2"));
  // Fields by number; the second "a" row updates the first.
  EXPECT_TRUE(loader.FieldsByNumber());
  EXPECT_EQ(loader.UpdateByFieldNames(), "code");
  // Worked through: the second row, keyed a, sets x from "2,5" with the packet's comma and keeps
  // the first row's d. That d is 24.12.2026 read through dd.mm.yyyy, which is day 46380.
  EXPECT_EQ(Dump(table), "a|2.5|46380\nb|NULL|NULL\n");
  EXPECT_EQ(loader.ApplicationSettings(), before);
  // The packet's decimal comma applied only during its load: a range in the application's
  // settings reads with a point again.
  const std::string range_columns = "<fielddef name=\"x\" datatype=\"float\" minvalue=\"0,5\"/>";
  // Empty means success: with the packet's settings the comma in the range parses.
  EXPECT_EQ(LoadError(loader, Packet(good + Metadata(range_columns), "2.2")), "");
  // Without a settings element the application's point separator is in force, so the same text
  // fails.
  EXPECT_EQ(LoadError(loader, Packet(Metadata(range_columns))),
            "'0,5' is not a valid floating point value");
  EXPECT_EQ(LoadError(loader, Packet(Metadata("<fielddef name=\"x\" datatype=\"float\" "
                                              "minvalue=\"0.5\"/>"))),
            "");
  // Those two stay for later loads through this loader.
  EXPECT_EQ(LoadError(loader, TwoColumnPacket("<row><field name=\"code\" value=\"c\"/></row>")),
            "Field name: code does not exist in the dataset");
}

// A packet's window is checked at load against 0..99, including both ends of the int range.
// ConvertPacketValue, given an out-of-range window directly, throws ConversionError for each one.
TEST(PacketLoaderTest, TheCenturyWindowTakesOnlyTwoDigitYears) {
  const std::string settings =
      "<settings currencydecimals=\"2\" currencyformat=\"0\" currencystring=\"kn\" "
      "dateseparator=\".\" decimalseparator=\",\" listseparator=\";\" longtimeformat=\"hh:nn:ss\" "
      "negcurrformat=\"1\" shortdateformat=\"dd.mm.yyyy\" shorttimeformat=\"hh:nn\" "
      "thousandseparator=\".\" timeamstring=\"AM\" timepmstring=\"PM\" timeseparator=\":\" "
      "twodigityearcenturywindow=\"WINDOW\"/>";
  const std::string rows =
      Metadata("<fielddef name=\"d\" datatype=\"date\"/>") +
      "<recorddata><row><field name=\"d\" value=\"24.12.26\"/></row></recorddata>";
  const struct {
    const char* window;
    const char* error;
  } cases[] = {
      {"0", ""},
      {"99", ""},
      {"-1", "Vrijednost twodigityearcenturywindow paketa mora biti od 0 do 99"},
      {"100", "Vrijednost twodigityearcenturywindow paketa mora biti od 0 do 99"},
      // Once an overflow of the year arithmetic.
      {"-2147483648", "Vrijednost twodigityearcenturywindow paketa mora biti od 0 do 99"},
      {"2147483647", "Vrijednost twodigityearcenturywindow paketa mora biti od 0 do 99"},
  };
  for (const auto& c : cases) {
    std::string packet = settings;
    // "WINDOW" is six characters, replaced by the case's value.
    packet.replace(packet.find("WINDOW"), 6, c.window);
    // The row holds the two-digit year 24.12.26, so accepted windows are really used in a
    // conversion.
    EXPECT_EQ(LoadError(Packet(packet + rows, "2.2")), c.error) << c.window;
  }
  // The date conversion itself never leaves the years 1..9999, whatever settings it is given.
  ConversionSettings wild;
  wild.short_date_format = "dd.mm.yyyy";
  wild.date_separator = '.';
  for (int window : {std::numeric_limits<int>::min(), -1, 100, std::numeric_limits<int>::max()}) {
    wild.two_digit_year_century_window = window;
    FieldDef column{"d", FieldType::kDate};
    EXPECT_THROW(ConvertPacketValue(column, "24.12.26", wild, true), ConversionError) << window;
  }
}

TEST(PacketLoaderTest, PacketsPastTheSizeLimitsAreRefused) {
  // Every cell takes memory even when empty: many columns times many rows is refused before the
  // rows fill memory.
  std::string columns;
  constexpr int kColumns = 2000;
  for (int i = 0; i < kColumns; ++i) {
    columns += "<fielddef name=\"c" + std::to_string(i) + "\" datatype=\"integer\"/>";
  }
  std::string rows;
  // Floor division gives row_count × 2000 ≤ kMaxPacketCells < (row_count + 1) × 2000, so a single
  // extra row is the smallest step over the limit.
  const std::int64_t row_count = kMaxPacketCells / kColumns;
  for (std::int64_t r = 0; r < row_count; ++r) rows += "<row></row>";
  const std::string fits = Packet(Metadata(columns) + "<recorddata>" + rows + "</recorddata>");
  EXPECT_EQ(LoadError(fits), "");
  const std::string too_many =
      Packet(Metadata(columns) + "<recorddata>" + rows + "<row></row></recorddata>");
  EXPECT_EQ(LoadError(too_many), kPackageTooLarge);
}

// Defaults before any load, then values taken from the declaration and the packet tag.
TEST(PacketLoaderTest, PacketProperties) {
  MemTable table;
  TXMLDataset loader(&table);
  EXPECT_EQ(loader.PacketName(), "datapacket");
  EXPECT_EQ(loader.XMLVersion(), "1.0");
  EXPECT_TRUE(loader.IgnoreSemicolons());
  EXPECT_FALSE(loader.FieldsByNumber());
  // Spaces around the encoding are ignored, and the databasename attribute has its entity decoded.
  loader.LoadPacketFromStream(
      "<?xml version=\"1.1\" encoding=\" iso-8859-2 \"?>" +
      PacketTag("2.1", "datapacket=\"postavke\" databasename=\"a&ampb\"") +
      "<metadata fielddefs=\"\" changes=\"\"></metadata></datapacket>");
  EXPECT_EQ(loader.PacketName(), "postavke");
  EXPECT_EQ(loader.XMLVersion(), "1.1");
  EXPECT_EQ(loader.Encoding(), PacketEncoding::kIso8859_2);
  EXPECT_EQ(loader.DatabaseName(), "a&b");
  // has_changes follows the changes attribute name on the metadata tag, even with no content
  // behind it.
  EXPECT_TRUE(loader.Options().has_changes);
  EXPECT_FALSE(loader.Options().has_record_data);
  EXPECT_DOUBLE_EQ(loader.FormatVersion(), 2.1);
  // Each load resets the name and XML version. This packet has neither, so they fall back to
  // datapacket and 0.0, and windows-1250 reports kNone.
  loader.LoadPacketFromStream("<?xml encoding=\"windows-1250\"?>" + PacketTag("") +
                              "</datapacket>");
  EXPECT_EQ(loader.PacketName(), "datapacket");
  EXPECT_EQ(loader.XMLVersion(), "0.0");
  EXPECT_EQ(loader.Encoding(), PacketEncoding::kNone);
}

// The hook is called repeatedly within one load: more than five times for a one-row packet.
TEST(PacketLoaderTest, ProcessMessagesIsCalledDuringTheLoad) {
  MemTable table;
  TXMLDataset loader(&table);
  int calls = 0;
  loader.process_messages = [&] { ++calls; };
  loader.LoadPacketFromStream(TwoColumnPacket("<row><field name=\"code\" value=\"A\"/></row>"));
  EXPECT_GT(calls, 5);
}

// Column names compare without case, so a and A define the same column twice.
TEST(PacketLoaderTest, DuplicateColumnIsAnError) {
  EXPECT_EQ(LoadError(Packet(Metadata("<fielddef name=\"a\" datatype=\"string\"/>"
                                      "<fielddef name=\"A\" datatype=\"integer\"/>"))),
            "Stupac 'A' je u paketu definiran više puta");
}

// KALVO_TEST_DATA is a macro supplied by the build.
fs::path DataFile(const char* name) { return fs::path(KALVO_TEST_DATA) / "packets" / name; }

TEST(PacketLoaderTest, LoadFromFile) {
  MemTable table("kbmMemTable1");
  TXMLDataset loader(&table);
  loader.LoadPacketFromFile(DataFile("container.xml"));
  ASSERT_EQ(table.RecordCount(), 2);
  ASSERT_TRUE(table.Locate("filename", "meta.mem"));
  // The explicit length 6 is needed because the literal holds a zero byte, which would otherwise
  // end the string early.
  EXPECT_EQ(table.AsBytes("content"), std::string("PK\x03\x04\x00\xff", 6));
  ASSERT_TRUE(table.Locate("filename", "T-PELORIN.xml"));
  EXPECT_EQ(table.AsText("content"), "<Izvješće>\r\n  <a>{A}</a>\r\n</Izvješće>\r\n");

  // KALVO_TEMP overrides the scratch directory; /tmp is used otherwise.
  const char* tmp = std::getenv("KALVO_TEMP");
  const fs::path dir = fs::path(tmp ? tmp : "/tmp") / "packet_loader_test";
  fs::create_directories(dir);
  // A zero-length file exists but cannot be mapped, giving the same message as a directory.
  std::ofstream(dir / "empty.xml").close();
  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {dir / "missing.xml", "File does not exist"},
      {dir / "empty.xml", "MapFile Could not be opened."},
      {dir, "MapFile Could not be opened."},
      {DataFile("bom.xml"), "Invalid Stream"},
  };
  for (const Case& c : cases) {
    try {
      loader.LoadPacketFromFile(c.path);
      ADD_FAILURE() << c.path;
    } catch (const PacketError& e) {
      EXPECT_EQ(e.what(), c.message) << c.path;
    }
  }
  // root ignores permission bits, so the unreadable-file case runs only for other users.
  if (geteuid() != 0) {
    const fs::path locked = dir / "locked.xml";
    std::ofstream(locked) << "<?xml ?>";
    fs::permissions(locked, fs::perms::none);
    try {
      loader.LoadPacketFromFile(locked);
      ADD_FAILURE() << "no error";
    } catch (const PacketError& e) {
      // The message is the path, a carriage return, then the text.
      EXPECT_EQ(e.what(), locked.string() + "\rCould NOT be Opened For Reading...");
    }
  }
}

}  // namespace
}  // namespace kalvo
