/*
 * Tests ValidateAgainstSchema, which checks a report string against an XSD file, appends message
 * lines to a caller's vector and returns an error count. In the tested cases each schema error
 * adds two lines: a "Line:\tN" entry, then its message. A report that is not well-formed gives the
 * parser's error in the same form. A schema that cannot be loaded gives one start-error line and a
 * count of 1.
 */
#include "xsd/schema_validator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalvo {
namespace {

// The schemas are under the xsd folder of the KALVO_TEST_DATA directory; main.xsd needs a
// companion file, as the nocompanion case shows.
const std::filesystem::path kData = std::filesystem::path(KALVO_TEST_DATA) / "xsd";

TEST(SchemaValidatorTest, ValidReportHasNoErrors) {
  std::vector<std::string> lines;
  std::string report =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Izvjestaj>\r\n<Godina>2025</Godina>\r\n"
      "<Sifra>A1</Sifra>\r\n<Iznos>1.5</Iznos>\r\n<Iznos>-2</Iznos>\r\n</Izvjestaj>\r\n";
  // A count of zero with no lines means the report passed; both 1.5 and -2 are accepted as Iznos
  // values.
  EXPECT_EQ(ValidateAgainstSchema(report, kData / "main.xsd", lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST(SchemaValidatorTest, EverySchemaErrorWithItsLine) {
  std::vector<std::string> lines;
  // Line 3: not an int; line 4: not in the companion file's list; line 6: not a decimal.
  std::string report =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Izvjestaj>\r\n<Godina>20x5</Godina>\r\n"
      "<Sifra>C3</Sifra>\r\n<Iznos>1</Iznos>\r\n<Iznos>{Iznos2}</Iznos>\r\n</Izvjestaj>\r\n";
  // Three errors give six lines, so the "Line:" entries sit at indexes 0, 2 and 4 and each message
  // follows its entry.
  ASSERT_EQ(ValidateAgainstSchema(report, kData / "main.xsd", lines), 3);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Line:\t3");
  EXPECT_EQ(lines[2], "Line:\t4");
  EXPECT_EQ(lines[4], "Line:\t6");
  EXPECT_NE(lines[1].find("Godina"), std::string::npos) << lines[1];
  for (const auto& l : lines) {
    EXPECT_FALSE(l.empty());
    // Messages end without a newline even though the report uses CRLF line ends.
    EXPECT_NE(l.back(), '\n');
  }
}

TEST(SchemaValidatorTest, ReportBytesAreValidatedAsSaved) {
  // A UTF-8 value inside a document that says windows-1250 is read as windows-1250 bytes: the
  // validator sees what is saved, not a re-encoded copy.
  std::vector<std::string> lines;
  std::string report =
      "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Izvjestaj><Godina>1</Godina>"
      "<Sifra>\xc5\xa1</Sifra><Iznos>1</Iznos></Izvjestaj>\r\n";
  EXPECT_EQ(ValidateAgainstSchema(report, kData / "main.xsd", lines), 1);
}

TEST(SchemaValidatorTest, NotWellFormedGivesTheParserError) {
  std::vector<std::string> lines;
  std::string report = "<Izvjestaj>\r\n<Godina>1</Godina>\r\n</Izvjestajj>\r\n";
  int n = ValidateAgainstSchema(report, kData / "main.xsd", lines);
  ASSERT_GE(n, 1);
  EXPECT_EQ(lines[0], "Line:\t3");
  lines.clear();
  EXPECT_EQ(ValidateAgainstSchema("", kData / "main.xsd", lines), 1);
  EXPECT_EQ(lines[0], "Line:\t1");
}

TEST(SchemaValidatorTest, SchemaThatCannotBeLoadedIsAStartError) {
  const std::filesystem::path cases[] = {kData / "missing.xsd", kData / "broken.xsd",
                                         kData / "nocompanion" / "main.xsd", ""};
  for (const auto& schema : cases) {
    std::vector<std::string> lines;
    EXPECT_EQ(ValidateAgainstSchema("<Izvjestaj/>", schema, lines), 1) << schema;
    ASSERT_EQ(lines.size(), 1u);
    // rfind from position 0 checks only the prefix, because the rest of the message differs for
    // each case.
    EXPECT_EQ(lines[0].rfind("Greška kod pokretanja validatora (1):", 0), 0u) << lines[0];
  }
  // No schema name at all says so, rather than naming an empty path.
  std::vector<std::string> lines;
  // The empty path is also in the loop, which checks only the prefix; here the whole message is
  // checked.
  EXPECT_EQ(ValidateAgainstSchema("<Izvjestaj/>", "", lines), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "Greška kod pokretanja validatora (1):IoError:Datoteka sheme nije zadana (postavke "
            "nemaju ispravan naziv datoteke sheme)");
}

}  // namespace
}  // namespace kalvo
