// The demo settings source (data/demo/settings) through kalvo-pack and the program's loader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings/package_loader.h"
#include "settings/package_test_support.h"
#include "text/text_file.h"
#include "tools/package_builder.h"
#include "tools/package_reader.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

fs::path DemoSource() { return fs::path(KALVO_SOURCE_DIR) / "data" / "demo" / "settings"; }

TEST(DemoPackageTest, BuildsLoadsAndDumpsBackToTheSource) {
  // The test is skipped, not failed, when the demo source is absent.
  if (!fs::exists(DemoSource() / "template.csv")) GTEST_SKIP() << "no demo settings source";
  fs::path scratch = testing::ScratchFolder("demo-package");
  fs::path package = scratch / "kalvo.xmb";
  std::vector<std::string> notes;
  // notes collects the builder's remarks; the demo source must give none.
  BuildPackage(DemoSource(), package, testing::kTestKey, &notes);
  EXPECT_TRUE(notes.empty());

  SettingsTables tables;
  testing::RecordingObserver observer;
  PackageLoadResult result = LoadSettingsPackage(testing::kTestKey, package, tables, observer);
  ASSERT_TRUE(result.ok) << result.message;
  // The loader's status and appended texts, checked in their exact order.
  EXPECT_THAT(observer.events,
              ElementsAre("status:Postavke 1", "append:0:.", "status:Postavke 2",
                          "status:Postavke 3", "status:Postavke 4", "status:Postavke 5",
                          "status:Postavke 7", "status:Postavke 8", "status:Postavke 9",
                          "append:0:OK"));
  // row.table is a pointer to member, so every table listed by SettingsTableRows must hold at
  // least one record.
  for (const SettingsTableRow& row : SettingsTableRows()) {
    EXPECT_GT((tables.*row.table).RecordCount(), 0) << row.filename;
  }
  MetaTable meta = tables.Meta();
  // For both types 'T' and 'G', the container must hold the schema and list files that the meta
  // table names, plus the PELORIN XML.
  for (char type : {'T', 'G'}) {
    EXPECT_TRUE(tables.Container().FileContent(meta.Xsd(type))) << type;
    EXPECT_TRUE(tables.Container().FileContent(meta.Liste(type))) << type;
    EXPECT_TRUE(tables.Container().FileContent(std::string(1, type) + "-PELORIN.xml")) << type;
  }

  fs::path dumped = scratch / "dumped";
  // The package is dumped back into a folder so it can be compared with the source, file by file.
  DumpPackage(package, dumped, testing::kTestKey);
  for (const fs::directory_entry& entry : fs::directory_iterator(DemoSource())) {
    std::string name = entry.path().filename().string();
    // Dumped CSV text may be written differently from the source and still be the same table, so
    // packets are compared. Other files must match byte for byte.
    if (entry.path().extension() == ".csv") {
      // The same table: the packets made from both texts are byte for byte the same.
      EXPECT_EQ(TablePacketFromCsv(ReadFileBytes(dumped / name), name, {}),
                TablePacketFromCsv(ReadFileBytes(entry.path()), name, {}))
          << name;
    } else {
      EXPECT_EQ(ReadFileBytes(dumped / name), ReadFileBytes(entry.path())) << name;
    }
  }
}

}  // namespace
}  // namespace kalvo
