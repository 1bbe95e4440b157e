/*
 * Tests turning CSV sources into packets and building the package. A CSV text goes through
 * TablePacketFromCsv, and TXMLDataset loads the resulting packet into a MemTable so the tests can
 * read the typed columns back. A bad source must throw PacketError with a message naming the file,
 * record and column. ContainerPacketFromFolder gathers a source folder into one container table of
 * file names and contents. BuildPackage writes the whole package from a source folder and a key.
 */
#include "tools/package_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/errors.h"
#include "settings/packet_loader.h"
#include "settings/package_test_support.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Converts the CSV as if it were read from "t.csv" with empty options, then loads the packet into
// a table named "t". The loader holds a pointer to the table, so the table must outlive the load.
MemTable LoadCsv(const std::string& csv) {
  MemTable table("t");
  TXMLDataset loader(&table);
  loader.LoadPacketFromStream(TablePacketFromCsv(csv, "t.csv", {}));
  return table;
}

TEST(TablePacketTest, HeaderDeclaresNamesTypesAndSizes) {
  // The header row gives name:type or name:type:size for each column, so "a:string:10" sets size
  // 10. The single data row leaves c and d empty.
  MemTable table = LoadCsv("a:string:10,b:integer,c:memo,d:float\r\nx,5,,\r\n");
  ASSERT_EQ(table.FieldCount(), 4);
  EXPECT_EQ(table.Field(0).type, FieldType::kString);
  EXPECT_EQ(table.Field(0).size, 10);
  EXPECT_EQ(table.Field(1).type, FieldType::kInteger);
  EXPECT_EQ(table.Field(2).type, FieldType::kMemo);
  EXPECT_EQ(table.AsInteger("b"), 5);
  // An empty field: an empty text in text and binary columns, null in the others.
  EXPECT_FALSE(table.IsNull("c"));
  EXPECT_TRUE(table.IsNull("d"));
}

TEST(TablePacketTest, BadSourcesNameFileRecordAndColumn) {
  struct Case {
    std::string csv;
    std::string message;
  } cases[] = {
      {"", "t.csv, zapis 1: nema zaglavlja"},
      {"a\r\n", "t.csv, zapis 1, stupac a: zaglavlje mora biti"},
      {"a:text\r\n", "t.csv, zapis 1, stupac a: nepoznat tip podatka \"text\""},
      {"a:String\r\n", "nepoznat tip podatka \"String\""},
      {":string\r\n", "stupac nema imena"},
      {"a:string:x\r\n", "stupac a: veličina \"x\" nije cijeli broj"},
      {"a:string,A:integer\r\n", "stupac A: stupac se ponavlja"},
      {"a:string,b:string\r\nx,y\r\nz\r\n", "t.csv, zapis 3: zapis ima 1 polja, a zaglavlje 2"},
      {"a:string,n:integer\r\nx,1\r\ny,1.5\r\n",
       "t.csv, zapis 3, stupac n: vrijednost se ne može učitati: '1.5' is not a valid integer"},
      {"n:integer\r\n12 \r\n", "stupac n: vrijednost se ne može učitati"},
      {"f:float\r\nabc\r\n", "stupac f: vrijednost se ne može učitati: 'abc' is not a valid"},
      {"b:boolean\r\nyes\r\n", "stupac b: vrijednost se ne može učitati: 'yes' is not a valid"},
      {"a:string:3\r\nčćžš\r\n", "stupac a: tekst je dulji od veličine stupca (3)"},
      {"a:string,descr:string\r\nx,Ω\r\n",
       "t.csv, zapis 2, stupac descr: znak \"Ω\" (U+03A9) nije u kodnoj stranici Windows-1250"},
      {"a:memo\r\nx\xFFy\r\n", "stupac a: neispravan UTF-8 bajt 0xFF"},
  };
  // Every case must throw. ADD_FAILURE does not end the test, so the remaining cases still run.
  // Records are counted with the header as record 1, so "z" is record 3. Type names match
  // case-sensitively, while "a" and "A" count as the same column.
  for (const Case& c : cases) {
    try {
      TablePacketFromCsv(c.csv, "t.csv", {});
      ADD_FAILURE() << "no error for " << c.csv;
    } catch (const PacketError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.csv;
    }
  }
}

TEST(TablePacketTest, AcceptedValuesOfTypedColumns) {
  // " -12" with a leading blank is accepted, although "12 " with a trailing blank is rejected
  // above. The quoted "1,5" keeps its comma and reads as 1.5. Four letters fit size 4 even though
  // they take eight UTF-8 bytes, so the size is not counted in UTF-8 bytes.
  MemTable table = LoadCsv("n:integer,f:float,b:boolean,s:string:4\r\n -12,\"1,5\",t,čćžš\r\n");
  EXPECT_EQ(table.AsInteger("n"), -12);
  EXPECT_DOUBLE_EQ(std::get<double>(table.Value(table.FieldIndex("f"))), 1.5);
  // A boolean written as "t" comes back as the text "True".
  EXPECT_EQ(table.AsText("b"), "True");
  EXPECT_EQ(table.AsText("s"), "čćžš");
}

TEST(ContainerTest, TablesFirstThenFilesAndNotesForMissingTables) {
  // Removing avars.csv leaves that table with no source. remove.csv is gone, but a ready
  // remove.mem stands in its place, and template.mem sits beside a template.csv.
  fs::path source = testing::CopyOfFixtureSource("container-notes");
  fs::remove(source / "avars.csv");
  fs::remove(source / "remove.csv");
  WriteFileBytes(source / "remove.mem", "a ready archive");
  WriteFileBytes(source / "template.mem", "an old archive, replaced by template.csv");

  std::vector<std::string> notes;
  MemTable container("c");
  TXMLDataset loader(&container);
  loader.LoadPacketFromStream(ContainerPacketFromFolder(source, &notes));

  // Only the table with neither a CSV nor a ready archive gets a note; remove.mem is taken as it
  // is, without one.
  EXPECT_THAT(notes, ElementsAre("Nema avars.csv: paket neće imati avars.mem"));
  std::vector<std::string> names;
  for (container.First(); !container.Eof(); container.Next()) {
    names.push_back(container.AsText("filename"));
  }
  // Tables made from CSV come first, in a fixed order that is not alphabetical. The other files
  // follow in byte order, where capitals sort before small letters. template.mem appears only
  // once.
  EXPECT_THAT(names, ElementsAre("template.mem", "dtypes.mem", "checks.mem", "meta.mem",
                                 "lineitem.mem", "G-PELORIN.xml", "T-PELORIN.xml", "g.xsd",
                                 "liste.xsd", "remove.mem", "t.xsd"));
  ASSERT_TRUE(container.Locate("filename", "remove.mem"));
  // The ready archive goes into the container byte for byte.
  EXPECT_EQ(container.AsBytes("content"), "a ready archive");
}

TEST(ContainerTest, BadSourceFolders) {
  fs::path scratch = testing::ScratchFolder("container-bad");
  // A missing folder and a folder holding a subfolder both throw IoError. A file name with a
  // character outside the code page throws PacketError naming its code point.
  EXPECT_THROW(ContainerPacketFromFolder(scratch / "nema", nullptr), IoError);

  fs::create_directories(scratch / "with-dir" / "sub");
  EXPECT_THROW(ContainerPacketFromFolder(scratch / "with-dir", nullptr), IoError);

  fs::create_directories(scratch / "bad-name");
  WriteFileBytes(scratch / "bad-name" / "Ωmega.xsd", "x");
  try {
    ContainerPacketFromFolder(scratch / "bad-name", nullptr);
    ADD_FAILURE();
  } catch (const PacketError& e) {
    EXPECT_THAT(e.what(), HasSubstr("U+03A9"));
  }
}

TEST(BuildPackageTest, NothingIsWrittenWhenTheSourceIsBad) {
  fs::path source = testing::CopyOfFixtureSource("build-bad");
  fs::path out = source.parent_path() / "kalvo.xmb";
  WriteFileBytes(out, "old package");
  WriteFileBytes(source / "meta.csv", "xls_ver:nope\r\n");
  // A meta.csv with an unknown type makes the build fail before anything is written: the old
  // output keeps its bytes, and no "<out>.part" file is left behind.
  EXPECT_THROW(BuildPackage(source, out, testing::kTestKey, nullptr), PacketError);
  EXPECT_EQ(ReadFileBytes(out), "old package");
  EXPECT_FALSE(fs::exists(out.string() + ".part"));
  // The fixture source with an empty key is expected to fail with IoError rather than PacketError.
  EXPECT_THROW(BuildPackage(testing::FixtureSource(), out, "", nullptr), IoError);
}

}  // namespace
}  // namespace kalvo
