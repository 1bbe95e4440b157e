// Doubles for the window's tests: a backend that records what it is asked and dialogs that answer
// from a script.
#ifndef KALVO_TESTS_GUI_GUI_FAKES_H_
#define KALVO_TESTS_GUI_GUI_FAKES_H_

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "app/gui/window_backend.h"
#include "app/gui/window_dialogs.h"
#include "common/errors.h"

namespace kalvo::testing {

// Stands in for the window's backend. Each call is recorded in a public field that tests read
// afterwards, and each answer comes from a field that tests set beforehand. LoadSettings
// dereferences view, so view must be set before the window loads settings; WindowFixture sets it
// as soon as the window asks for its backend.
class FakeBackend : public WindowBackend {
 public:
  // The request is stored before run_body runs, so a run_body that looks at requests already sees
  // its own call. outcome is returned as it stands whatever run_body did.
  RunOutcome RunReport(RunRequest request) override {
    requests.push_back(request);
    if (run_body) run_body(request);
    return outcome;
  }
  void ShowSpreadsheets(Spreadsheet*, Spreadsheet*) override { ++shown; }
  // Reports closing only once ShowSpreadsheets has been called at least once. With shown at 0,
  // workbooks_close has no effect.
  bool WorkbooksCloseWithWindow() const override { return shown > 0 && workbooks_close; }
  // The request is ignored. Each pair of paths is appended in call order, and the same preset
  // fin_index is returned every time.
  std::optional<int> FinWorkbookOf(const RunRequest&, const std::filesystem::path& first,
                                   const std::filesystem::path& second) override {
    fin_asked.push_back({first, second});
    return fin_index;
  }
  bool SettingsLoaded() const override { return loaded; }
  // As the run's: log line, controls off, load unless loaded, status, controls on.
  bool LoadSettings(const RunRequest&) override {
    view->AddLogLine("Učitavanje postavki...", kLogBlack);
    view->EnableControls(false);
    // Only a call made while not loaded counts as a load. If load_succeeds is false, loaded stays
    // false, so every later call tries again and counts again: two calls give loads == 2 and both
    // return false.
    if (!loaded) {
      ++loads;
      loaded = load_succeeds;
    }
    // The status appears only after a successful load, but controls are turned back on either way.
    if (loaded) view->ShowStatus("Postavke učitane");
    view->EnableControls(true);
    return loaded;
  }
  // After this the next LoadSettings loads again and raises loads.
  void ForgetSettings() override {
    loaded = false;
    ++forgets;
  }
  std::vector<DebugCheck> Checks() override { return checks; }
  bool DatabaseConnected() const override { return connected; }
  void OpenDatabase(const std::filesystem::path& path) override {
    // Throws before opened or connected change, so a failed open leaves the previous connection
    // state as it was.
    if (!open_succeeds) throw DatabaseError("no such database: " + path.string());
    opened = path;
    connected = true;
  }
  // Counts every call, including one made while not connected.
  void CloseDatabase() noexcept override {
    connected = false;
    ++closes;
  }
  DebugQueryResult SelectPositions(bool all_vars, const std::string& var_list) override {
    queries.push_back({all_vars, var_list});
    return query_result;
  }

  RunView* view = nullptr;
  std::vector<RunRequest> requests;
  std::function<void(const RunRequest&)> run_body;
  RunOutcome outcome;  // what RunReport returns
  std::optional<int> fin_index;  // what FinWorkbookOf returns
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> fin_asked;
  int shown = 0;
  bool workbooks_close = false;  // whether shown workbooks would close with the window
  bool loaded = false;
  bool load_succeeds = true;
  int loads = 0;
  int forgets = 0;
  std::vector<DebugCheck> checks;
  bool connected = false;
  bool open_succeeds = true;
  std::filesystem::path opened;
  int closes = 0;
  std::vector<std::pair<bool, std::string>> queries;  // (all_vars, var_list)
  DebugQueryResult query_result;
};

// Stands in for the window's dialogs. Both file dialogs record their kind, title, path and filters
// in asked, then take the next scripted answer. Message, Error and Question only collect their
// texts; Question always returns answer_yes.
class FakeDialogs : public WindowDialogs {
 public:
  struct Asked {
    QString kind;
    QString title;
    QString current;
    QStringList filters;
  };
  std::optional<QString> OpenFile(QWidget*, const QString& title, const QString& current,
                                  const QStringList& filters) override {
    asked.push_back({"open", title, current, filters});
    return Next();
  }
  std::optional<QString> SaveFile(QWidget*, const QString& title, const QString& proposed,
                                  const QStringList& filters) override {
    asked.push_back({"save", title, proposed, filters});
    return Next();
  }
  void Message(QWidget*, const QString& text) override { messages.push_back(text); }
  void Error(QWidget*, const QString& text) override { errors.push_back(text); }
  bool Question(QWidget*, const QString& text) override {
    questions.push_back(text);
    return answer_yes;
  }

  // Consumed from the front, one entry per file dialog in the order the window asks. Once empty,
  // every further file dialog behaves as cancelled.
  std::deque<std::optional<QString>> answers;  // nullopt = cancel
  std::vector<Asked> asked;
  QStringList messages;
  QStringList errors;
  QStringList questions;
  bool answer_yes = true;

 private:
  // A nullopt entry is popped like any other, so it cancels exactly one dialog. For example,
  // answers {A, nullopt} give A, then cancel, then cancel again because the queue is empty.
  std::optional<QString> Next() {
    if (answers.empty()) return std::nullopt;
    bool cancel = !answers.front().has_value();
    QString value = cancel ? QString() : *answers.front();
    answers.pop_front();
    if (cancel) return std::nullopt;
    return value;
  }
};

// Where the tests' scratch folders are.
inline std::filesystem::path ScratchRoot() {
  // Without KALVO_TEMP the root is /tmp/kalvo-gui-tests/scratch.
  const char* base = std::getenv("KALVO_TEMP");
  return std::filesystem::path(base ? base : "/tmp/kalvo-gui-tests") / "scratch";
}

// A scratch folder of its own for each test (emptied first).
inline std::filesystem::path ScratchFolder(const std::string& name) {
  std::filesystem::path dir = ScratchRoot() / name;
  // Removing first means a folder never holds leftovers from an earlier test. A second request for
  // the same name wipes whatever the first request's user put there.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// A window on fakes, with the program folder of the build (print layout, help text) unless told.
struct WindowFixture {
  explicit WindowFixture(QStringList arguments = {}, Config config = DefaultConfig(),
                         std::filesystem::path current = {}, QDate today = {}) {
    WindowStartup startup;
    startup.arguments = std::move(arguments);
    startup.program_folder = std::filesystem::path(KALVO_BINARY_DIR) / "bin";
    // A fresh "cwd", "temp" and "user" folder is made on each construction, so a new fixture
    // empties the folders of the previous one.
    startup.current_folder = current.empty() ? ScratchFolder("cwd") : current;
    startup.temp_folder = ScratchFolder("temp");
    startup.config = std::move(config);
    startup.user_config_path = ScratchFolder("user") / "kalvo.ini";
    startup.today = today;
    // backend stays null until MainWindow calls this factory; the lambda captures this so it can
    // fill it in.
    window = std::make_unique<MainWindow>(
        std::move(startup),
        [this](RunView& view) {
          auto b = std::make_unique<FakeBackend>();
          b->view = &view;
          // The window owns the backend through the returned unique_ptr; backend is only a
          // borrowed pointer for the tests to inspect.
          backend = b.get();
          return b;
        },
        dialogs);
  }
  static Config DefaultConfig() {
    Config config;
    config.Set("CompanyName", "Test Leasing d.o.o.");
    config.Set("InstitutionCode", "12345");
    return config;
  }

  // Declared before window, so dialogs is constructed before the window and destroyed after it.
  FakeDialogs dialogs;
  FakeBackend* backend = nullptr;
  std::unique_ptr<MainWindow> window;
};

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_GUI_GUI_FAKES_H_
