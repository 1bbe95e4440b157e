// Closing the window leaves the workbooks its run has shown open in the office for the user, and
// the office's private folder goes once the user has closed them; a window program that is killed
// takes its office along. The program is a real process (the window program with scripted file
// dialogs) on the real core, with an office with windows under a window manager.
#include <gtest/gtest.h>
#include <signal.h>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFramesSupplier.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/endless_run.h"
#include "gui/window_process.h"
#include "sheets/libre_office.h"
#include "sheets/office_connection.h"
#include "sheets/office_leftovers.h"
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
  const std::string prefix = "office-kalvo_" + std::to_string(pid) + "_";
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
