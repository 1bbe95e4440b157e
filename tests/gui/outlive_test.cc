// Closing the window leaves the workbooks its run has shown open in the office for the user, and
// the office's private folder goes once the user has closed them (also when the office shows its
// Start Center then); a later program with a temp folder of its own never ends that office nor
// loses the user's unsaved work; a window program that is killed takes its office along. The program is a real process (the window program with scripted file
// dialogs) on the real core, with an office with windows under a window manager.
#include <gtest/gtest.h>
#include <signal.h>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "cli/endless_run.h"
#include "gui/window_process.h"
#include "sheets/libre_office.h"
#include "sheets/office_connection.h"
#include "sheets/office_leftovers.h"
#include "sheets/office_profile.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

namespace fs = std::filesystem;
namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using testing::ProcessRoot;
using testing::WindowProcess;

const fs::path kBin = fs::path(KALVO_BINARY_DIR) / "bin";
const fs::path kDemo = fs::path(KALVO_BINARY_DIR) / "demo";

// The private folder of the office that the program `pid` started, "" when there is none.
fs::path OfficeFolderOf(pid_t pid) {
  const std::string prefix = "office-kalvo-" + std::to_string(pid) + "_";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(std::getenv("KALVO_TEMP"), ec)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return entry.path();
  }
  return {};
}

// The pipe the office of `folder` listens on (named as its folder).
std::string PipeName(const fs::path& folder) {
  return folder.filename().string().substr(std::string("office-").size());
}

struct Document {
  std::string file;
  bool visible = false;
  Reference<css::frame::XFrame> frame;
  Reference<css::frame::XModel> model;
};

// The documents of the office listening on `pipe`, with their windows.
std::vector<Document> Documents(const std::string& pipe) {
  Reference<css::frame::XDesktop2> desktop = RemoteDesktop(pipe);
  std::vector<Document> documents;
  Reference<css::container::XEnumeration> all =
      desktop->getComponents()->createEnumeration();
  while (all->hasMoreElements()) {
    Reference<css::frame::XModel> model(all->nextElement(), UNO_QUERY);
    if (!model.is()) continue;
    Document document;
    document.file = fs::path(Utf8(model->getURL())).filename().string();
    document.frame = DocumentFrame(model);
    document.model = model;
    document.visible = FrameVisible(document.frame);
    documents.push_back(document);
  }
  std::sort(documents.begin(), documents.end(),
            [](const Document& a, const Document& b) { return a.file < b.file; });
  return documents;
}

// Closes the office's windows one after another as their close buttons do, as a user would:
// each window that the office shows, until it shows none or has ended.
void CloseEveryWindowAsTheUserDoes(const std::string& pipe) {
  for (int closed = 0; closed < 5; ++closed) {
    try {
      Reference<css::frame::XFrames> frames =
          Reference<css::frame::XFramesSupplier>(RemoteDesktop(pipe), UNO_QUERY_THROW)->getFrames();
      const int count = frames->getCount();
      if (count == 0) return;
      Reference<css::frame::XFrame> frame(frames->getByIndex(0), UNO_QUERY_THROW);
      css::frame::DispatchHelper::create(LocalUnoContext(OfficeOptions{}))
          ->executeDispatch(Reference<css::frame::XDispatchProvider>(frame, UNO_QUERY_THROW),
                            ".uno:CloseWin", "", 0, {});
      // The close is carried out after the call has returned.
      testing::WaitFor(10, [&] { return frames->getCount() < count; });
    } catch (const css::uno::Exception&) {
      return;  // the office has ended
    }
  }
}

// Carries out `command` (".uno:CloseDoc", ".uno:CloseWin") in `frame` as its menu entry does.
void Dispatch(const Reference<css::frame::XFrame>& frame, const char* command) {
  css::frame::DispatchHelper::create(LocalUnoContext(OfficeOptions{}))
      ->executeDispatch(Reference<css::frame::XDispatchProvider>(frame, UNO_QUERY_THROW),
                        rtl::OUString::createFromAscii(command), "", 0, {});
}

// The cell the tests type into: on the first sheet, far from the demo's data.
Reference<css::table::XCell> TypingCell(const Reference<css::frame::XModel>& model) {
  Reference<css::sheet::XSpreadsheetDocument> document(model, UNO_QUERY_THROW);
  Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
  Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(0), UNO_QUERY_THROW);
  return sheet->getCellByPosition(40, 400);
}

std::string CellText(const Reference<css::table::XCell>& cell) {
  return Utf8(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString());
}

bool Modified(const Reference<css::frame::XModel>& model) {
  return Reference<css::util::XModifiable>(model, UNO_QUERY_THROW)->isModified();
}

// Closes each document as "File - Close" does, leaving its edits unsaved: after the last one
// the office shows its Start Center.
void CloseEveryDocumentAsTheUserDoes(const std::string& pipe) {
  for (const Document& document : Documents(pipe)) {
    Reference<css::util::XModifiable>(document.model, UNO_QUERY_THROW)->setModified(false);
    Dispatch(document.frame, ".uno:CloseDoc");
  }
}

// Runs kalvo-cli on copies of the demo workbooks with the temp folder `temp`, as a program from
// cron or another terminal would; returns its exit status.
int RunCliWithTempFolder(const fs::path& root, const fs::path& temp) {
  fs::create_directories(root / "cli");
  for (const char* name : {"PELORIN-FIN.xls", "PELORIN-DOD.xls"}) {
    fs::copy_file(kDemo / name, root / "cli" / name, fs::copy_options::overwrite_existing);
  }
  const std::string command =
      "KALVO_TEMP='" + temp.string() + "' KALVO_CONFIG='" + (root / "kalvo.ini").string() +
      "' '" + (kBin / "kalvo-cli").string() + "' run --type T --period 4 --year 2025 " +
      "--institution 12345 --fin '" + (root / "cli" / "PELORIN-FIN.xls").string() + "' --dod '" +
      (root / "cli" / "PELORIN-DOD.xls").string() + "' --out '" +
      (root / "cli" / "T-PELORIN.xml").string() + "' --settings '" +
      (kBin / "kalvo.xmb").string() + "' >'" + (root / "cli" / "run.out").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool Gone(const fs::path& folder) {
  return !fs::exists(folder) && !fs::exists(OfficePipePath(PipeName(folder))) &&
         !testing::OfficeRunningWith(folder.filename().string());
}

class OfficeOfTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!DisplayAvailable()) GTEST_SKIP() << "no display";
    for (const auto& needed : {kBin / "kalvo.xmb", kDemo / "PELORIN-FIN.xls"}) {
      if (!fs::exists(needed)) GTEST_SKIP() << "demo data not built: " << needed;
    }
  }
};

TEST_F(OfficeOfTheWindow, ClosingTheWindowLeavesTheShownWorkbooksOpenForTheUser) {
  const fs::path root = ProcessRoot("left");
  WindowProcess program(root, kBin / "kalvo.xmb", {"KALVO_TEST_RUN=1", "KALVO_TEST_CLOSE=1"});
  ASSERT_EQ(program.Wait(300), 0) << ReadFileBytes(program.err);
  EXPECT_EQ(ReadFileBytes(program.out), "shown\ndone\n");
  EXPECT_TRUE(fs::exists(root / "T-PELORIN.xml"));

  const fs::path folder = OfficeFolderOf(program.pid);
  ASSERT_FALSE(folder.empty()) << "the office did not outlive the window";
  EXPECT_TRUE(OfficeFolderKept(folder));
  // A later program's start-up sweep leaves the office of a gone program alone while it runs.
  RemoveDeadOfficeLeftovers(std::getenv("KALVO_TEMP"));
  EXPECT_TRUE(fs::exists(folder));

  const std::string pipe = PipeName(folder);
  std::vector<Document> documents = Documents(pipe);
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0].file, "PELORIN-DOD.xls");
  EXPECT_EQ(documents[1].file, "PELORIN-FIN.xls");
  for (const Document& document : documents) EXPECT_TRUE(document.visible) << document.file;

  // The user closes the office's windows: the office ends, and its folder and pipe go with it.
  documents.clear();
  CloseEveryWindowAsTheUserDoes(pipe);
  EXPECT_TRUE(testing::WaitFor(60, [&] { return Gone(folder); }));
}

TEST_F(OfficeOfTheWindow, AnotherProgramsSweepKeepsTheOfficeAndTheUsersUnsavedEdit) {
  const fs::path root = ProcessRoot("edit");
  WindowProcess program(root, kBin / "kalvo.xmb", {"KALVO_TEST_RUN=1", "KALVO_TEST_CLOSE=1"});
  ASSERT_EQ(program.Wait(300), 0) << ReadFileBytes(program.err);
  const fs::path folder = OfficeFolderOf(program.pid);
  ASSERT_FALSE(folder.empty()) << "the office did not outlive the window";
  const std::string pipe = PipeName(folder);
  const auto saved = fs::last_write_time(kDemo / "PELORIN-FIN.xls");

  // The user types into the FIN workbook and does not save.
  std::vector<Document> documents = Documents(pipe);
  ASSERT_EQ(documents.size(), 2u);
  TypingCell(documents[1].model)->setFormula(OUStr("još nespremljeno"));
  EXPECT_TRUE(Modified(documents[1].model));

  // A program with a temp folder of its own starts its office, sweeping leftovers as it does.
  const fs::path other_temp = root / "other-temp";
  fs::create_directories(other_temp);
  fs::permissions(other_temp, fs::perms::owner_all);
  const int status = RunCliWithTempFolder(root, other_temp);
  EXPECT_TRUE(status == 0 || status == 1) << ReadFileBytes(root / "cli" / "run.out");
  EXPECT_TRUE(fs::exists(fs::symlink_status(OfficePipePath(pipe))));
  // Longer than a keeper ever waited for an office it could not reach before it killed it.
  std::this_thread::sleep_for(std::chrono::seconds(25));

  documents = Documents(pipe);
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(CellText(TypingCell(documents[1].model)), "još nespremljeno");
  EXPECT_TRUE(Modified(documents[1].model));
  EXPECT_EQ(fs::last_write_time(kDemo / "PELORIN-FIN.xls"), saved);
  EXPECT_TRUE(fs::exists(folder));

  documents.clear();
  CloseEveryDocumentAsTheUserDoes(pipe);
  EXPECT_TRUE(testing::WaitFor(60, [&] { return Gone(folder); }));
}

TEST_F(OfficeOfTheWindow, TheOfficeEndsOnceItsLastDocumentIsClosedThoughItShowsTheStartCenter) {
  // The window closed, one workbook closed, the other corrected and saved, then closed too.
  const fs::path root = ProcessRoot("start-center");
  WindowProcess program(root, kBin / "kalvo.xmb", {"KALVO_TEST_RUN=1", "KALVO_TEST_CLOSE=1"});
  ASSERT_EQ(program.Wait(300), 0) << ReadFileBytes(program.err);
  const fs::path folder = OfficeFolderOf(program.pid);
  ASSERT_FALSE(folder.empty()) << "the office did not outlive the window";
  const std::string pipe = PipeName(folder);

  // "File - Close" on the first workbook leaves the other open: the office stays.
  std::vector<Document> documents = Documents(pipe);
  ASSERT_EQ(documents.size(), 2u);
  Dispatch(documents[0].frame, ".uno:CloseDoc");
  documents.clear();
  ASSERT_TRUE(testing::WaitFor(10, [&] { return Documents(pipe).size() == 1; }));
  std::this_thread::sleep_for(std::chrono::seconds(5));
  documents = Documents(pipe);
  ASSERT_EQ(documents.size(), 1u);
  // The user corrects the other and saves it (under a name of their own): the office and the
  // workbook stay, the file has the edit.
  TypingCell(documents[0].model)->setFormula(OUStr("ispravljeno"));
  const fs::path saved = root / "FIN-ispravljen.xls";
  css::uno::Sequence<css::beans::PropertyValue> filter(1);
  filter[0].Name = "FilterName";
  filter[0].Value <<= OUStr("MS Excel 97");
  Reference<css::frame::XStorable>(documents[0].model, UNO_QUERY_THROW)
      ->storeAsURL(OUStr(FileUrl(saved)), filter);
  documents.clear();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  documents = Documents(pipe);
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_EQ(documents[0].file, saved.filename().string());
  EXPECT_EQ(CellText(TypingCell(documents[0].model)), "ispravljeno");
  EXPECT_GT(fs::file_size(saved), 0u);
  documents.clear();
  // Closing the last one shows the Start Center, a window without a document.
  CloseEveryDocumentAsTheUserDoes(pipe);
  EXPECT_TRUE(testing::WaitFor(60, [&] { return Gone(folder); }));
}

TEST_F(OfficeOfTheWindow, AKilledWindowTakesItsOfficeAlong) {
  const fs::path root = ProcessRoot("killed");
  WindowProcess program(root, kBin / "kalvo.xmb", {"KALVO_TEST_RUN=1"});
  ASSERT_TRUE(testing::WaitFor(300, [&] { return ReadFileBytes(program.out) == "shown\ndone\n"; }))
      << ReadFileBytes(program.err);
  const fs::path folder = OfficeFolderOf(program.pid);
  ASSERT_FALSE(folder.empty());
  kill(program.pid, SIGKILL);
  EXPECT_EQ(program.Wait(30), 1000 + SIGKILL);
  EXPECT_TRUE(testing::WaitFor(30, [&] { return Gone(folder); }));
}

}  // namespace
}  // namespace kalvo
