// The diagnostics page "Debug": load the settings, open a working database, look up one check by
// a piece of its description and show the VARS and ALL_VARS rows of its positions.
#ifndef KALVO_APP_GUI_DEBUG_PAGE_H_
#define KALVO_APP_GUI_DEBUG_PAGE_H_

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace kalvo {

class RunView;
class WindowBackend;
struct DebugQueryResult;
struct RunRequest;

// The grid column widths by column name (0: the column keeps its width).
int DebugColumnWidth(int grid, const QString& column);

class DebugPage : public QWidget {
 public:
  // Runs a handler and reports what it throws (the window's general error report).
  using Guard = std::function<void(const std::function<void()>&)>;

  // `request` fills what loading the settings needs (package and key); `guard` runs the buttons'
  // handlers.
  DebugPage(QWidget* parent, RunView& view, WindowBackend& backend,
            std::function<RunRequest()> request, Guard guard);

  // The working-database path shown in the path box.
  void SetDatabasePath(const QString& path);

  // Showing the page: "LOADED" when the settings are loaded, "OPEN" when the database is
  // connected.
  void UpdateLabels();

  // The buttons' handlers. Errors they do not expect propagate to the caller.
  void LoadSettingsClick();
  void OpenDatabaseClick();
  void CheckClick();
  // The VAR_ID and VAR_NUM texts of the first grid, in display order, each followed by a tab,
  // every row followed by CR LF; empty when the first query is not open.
  QString CopyText() const;
  void CopyClick();

 private:
  void Fill(int grid, const DebugQueryResult& result);
  void Close(int grid);

  RunView& view_;
  WindowBackend& backend_;
  std::function<RunRequest()> request_;

  QPushButton* load_settings_button_;
  QLabel* loaded_label_;
  QPushButton* open_database_button_;
  QLineEdit* database_path_box_;
  QLabel* open_label_;
  QLineEdit* check_name_box_;
  QPushButton* check_button_;
  QPlainTextEdit* check_texts_[4];
  QTabWidget* variables_;
  QTableView* variable_grids_[2];
  QStandardItemModel* variable_models_[2];
  bool open_[2] = {false, false};
  QPushButton* copy_button_;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_DEBUG_PAGE_H_
