/*
 * Builds the debug page. Buttons load settings and open a database through WindowBackend, a box
 * finds a check by its text, four panes show the check found, and two tabbed grids show query
 * results. Each button's handler runs inside the guard passed in. CheckClick shows the first check
 * whose descr contains the typed text. When a database is connected and the variable list is not
 * blank, it fills grid 0 and grid 1 from SelectPositions called with false and with true. CopyText
 * reads grid 0 in the columns' visual order.
 */
#include "app/gui/debug_page.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/gui/window_backend.h"
#include "run/run_view.h"

namespace kalvo {
namespace {

QString Q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The state labels start hidden and are shown once settings load or a database opens.
QLabel* StateLabel(const QString& text, const QString& name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: yellow;"));
  label->hide();
  return label;
}

}  // namespace

// Gives the width for a column name in grid 0 (first) or grid 1 (second). A result of 0, as for an
// unknown name, leaves the default width. For example, "DATATYPE" gets 0 in grid 0 and 50 in grid
// 1.
int DebugColumnWidth(int grid, const QString& column) {
  struct Width {
    const char* name;
    int first;
    int second;
  };
  static const Width kWidths[] = {
      {"VAR_ID", 100, 100},    {"GROUP_NODE", 50, 50}, {"GROUP_ID", 50, 50},
      {"DATATYPE", 0, 50},     {"EXCELFILEV", 0, 50},  {"EXCELSHEET", 0, 50},
      {"EXCELC", 50, 50},      {"EXCELR", 50, 50},     {"VAR_NUM", 95, 100},
      {"VAR_TXT", 0, 100},
  };
  for (const Width& w : kWidths) {
    // Names must match exactly, case included.
    if (column == QLatin1String(w.name)) return grid == 0 ? w.first : w.second;
  }
  return 0;
}

DebugPage::DebugPage(QWidget* parent, RunView& view, WindowBackend& backend,
                     std::function<RunRequest()> request, Guard guard)
    : QWidget(parent), view_(view), backend_(backend), request_(std::move(request)) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout();
  layout->addLayout(top);

  load_settings_button_ = new QPushButton(QStringLiteral("Load settings"), this);
  load_settings_button_->setObjectName(QStringLiteral("load_settings_button"));
  loaded_label_ = StateLabel(QStringLiteral("LOADED"), QStringLiteral("loaded_label"), this);
  open_database_button_ = new QPushButton(QStringLiteral("Open database"), this);
  open_database_button_->setObjectName(QStringLiteral("open_database_button"));
  database_path_box_ = new QLineEdit(this);
  database_path_box_->setObjectName(QStringLiteral("database_path_box"));
  open_label_ = StateLabel(QStringLiteral("OPEN"), QStringLiteral("open_label"), this);
  check_name_box_ = new QLineEdit(QStringLiteral("H-G-23104"), this);
  check_name_box_->setObjectName(QStringLiteral("check_name_box"));
  check_button_ = new QPushButton(QStringLiteral("Check"), this);
  check_button_->setObjectName(QStringLiteral("check_button"));
  copy_button_ = new QPushButton(QStringLiteral("Copy"), this);
  copy_button_->setObjectName(QStringLiteral("copy_button"));

  top->addWidget(load_settings_button_, 0, 0);
  top->addWidget(loaded_label_, 0, 1);
  top->addWidget(open_database_button_, 1, 0);
  top->addWidget(database_path_box_, 1, 1);
  top->addWidget(open_label_, 1, 2);
  top->addWidget(check_name_box_, 2, 1);
  top->addWidget(check_button_, 2, 0);
  top->setColumnStretch(1, 1);

  auto* memos = new QGridLayout();
  layout->addLayout(memos);
  const QString text_names[4] = {QStringLiteral("check_formula"), QStringLiteral("check_description"),
                                 QStringLiteral("check_sql"), QStringLiteral("check_variables")};
  for (int i = 0; i < 4; ++i) {
    check_texts_[i] = new QPlainTextEdit(this);
    check_texts_[i]->setObjectName(text_names[i]);
    check_texts_[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The panes form a 2×2 grid through i / 2 and i % 2: formula and description on top, SQL and
    // variables below. Only the variables pane (i == 3) can be edited.
    check_texts_[i]->setReadOnly(i != 3);
    check_texts_[i]->setMaximumHeight(90);
    memos->addWidget(check_texts_[i], i / 2, i % 2);
  }

  variables_ = new QTabWidget(this);
  for (int g = 0; g < 2; ++g) {
    variable_models_[g] = new QStandardItemModel(this);
    variable_grids_[g] = new QTableView(this);
    variable_grids_[g]->setObjectName(g == 0 ? QStringLiteral("vars_grid")
                                              : QStringLiteral("all_vars_grid"));
    variable_grids_[g]->setModel(variable_models_[g]);
    variable_grids_[g]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Columns can be moved by dragging. CopyText follows the moved order.
    variable_grids_[g]->horizontalHeader()->setSectionsMovable(true);
    variables_->addTab(variable_grids_[g], QStringLiteral("Variables %1").arg(g + 1));
  }
  variables_->setCurrentIndex(0);
  layout->addWidget(variables_, 1);
  auto* bottom = new QHBoxLayout();
  bottom->addWidget(copy_button_);
  bottom->addStretch(1);
  layout->addLayout(bottom);

  // Connects a button to a member handler, run inside guard so that the guard's handling covers
  // every click.
  auto on = [this, guard](QPushButton* button, void (DebugPage::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, guard, handler] {
      guard([this, handler] { (this->*handler)(); });
    });
  };
  on(load_settings_button_, &DebugPage::LoadSettingsClick);
  on(open_database_button_, &DebugPage::OpenDatabaseClick);
  on(check_button_, &DebugPage::CheckClick);
  on(copy_button_, &DebugPage::CopyClick);
}

void DebugPage::SetDatabasePath(const QString& path) { database_path_box_->setText(path); }

void DebugPage::UpdateLabels() {
  // This only shows labels; it never hides one that is already visible.
  if (backend_.SettingsLoaded()) loaded_label_->show();
  if (backend_.DatabaseConnected()) open_label_->show();
}

void DebugPage::LoadSettingsClick() {
  // request_ is called at click time, so the settings come from the current state of the window.
  if (backend_.LoadSettings(request_())) loaded_label_->show();
}

void DebugPage::OpenDatabaseClick() {
  // The label is shown again only after OpenDatabase returns. If OpenDatabase throws, the label
  // stays hidden.
  open_label_->hide();
  backend_.CloseDatabase();
  backend_.OpenDatabase(database_path_box_->text().trimmed().toStdString());
  // Grid 0's old rows are cleared after a database change.
  Close(0);
  open_label_->show();
}

void DebugPage::CheckClick() {
  // Without loaded settings the click does nothing, and the panes keep their text.
  if (!backend_.SettingsLoaded()) return;
  for (QPlainTextEdit* memo : check_texts_) memo->clear();
  QString needle = check_name_box_->text().trimmed();
  std::optional<DebugCheck> found;
  // An empty search finds nothing, so the page shows NOT FOUND.
  if (!needle.isEmpty()) {
    for (const DebugCheck& check : backend_.Checks()) {
      // The match is a case-sensitive substring of descr, and the first match wins.
      if (Q(check.descr).contains(needle, Qt::CaseSensitive)) {
        found = check;
        break;
      }
    }
  }
  if (!found) {
    check_texts_[0]->setPlainText(QStringLiteral("NOT FOUND"));
    return;
  }
  check_texts_[0]->setPlainText(Q(found->formula));
  check_texts_[1]->setPlainText(Q(found->descr));
  check_texts_[2]->setPlainText(Q(found->sql_text));
  check_texts_[3]->setPlainText(Q(found->var_list));
  // The list is read back from its pane and trimmed. A blank list skips both queries.
  QString list = check_texts_[3]->toPlainText().trimmed();
  if (!backend_.DatabaseConnected() || list.isEmpty()) return;
  Close(0);
  Fill(0, backend_.SelectPositions(false, list.toStdString()));
  Close(1);
  Fill(1, backend_.SelectPositions(true, list.toStdString()));
}

void DebugPage::Close(int grid) {
  variable_models_[grid]->clear();
  open_[grid] = false;
}

void DebugPage::Fill(int grid, const DebugQueryResult& result) {
  QStandardItemModel* model = variable_models_[grid];
  // The column count is set from the result, after Close has emptied the model.
  model->setColumnCount(static_cast<int>(result.columns.size()));
  QStringList headers;
  for (const std::string& c : result.columns) headers << Q(c);
  model->setHorizontalHeaderLabels(headers);
  for (const auto& row : result.rows) {
    QList<QStandardItem*> items;
    // A null value becomes an empty cell.
    for (const auto& value : row) items << new QStandardItem(value ? Q(*value) : QString());
    model->appendRow(items);
  }
  open_[grid] = true;
  for (int c = 0; c < headers.size(); ++c) {
    int width = DebugColumnWidth(grid, headers[c]);
    // Only nonzero widths from DebugColumnWidth are applied.
    if (width > 0) variable_grids_[grid]->setColumnWidth(c, width);
  }
}

QString DebugPage::CopyText() const {
  // The text is empty until grid 0 has been filled.
  if (!open_[0]) return QString();
  const QStandardItemModel* model = variable_models_[0];
  const QHeaderView* header = variable_grids_[0]->horizontalHeader();
  QString text;
  for (int r = 0; r < model->rowCount(); ++r) {
    for (int visual = 0; visual < model->columnCount(); ++visual) {
      // logicalIndex maps the shown position to the model column, so moved columns copy in their
      // shown order.
      int c = header->logicalIndex(visual);
      QString name = model->headerData(c, Qt::Horizontal).toString();
      // Only VAR_ID and VAR_NUM are copied, each followed by a tab, and each row ends with CR LF.
      // For example, "7\t3\t\r\n".
      if (name != QLatin1String("VAR_ID") && name != QLatin1String("VAR_NUM")) continue;
      text += model->item(r, c)->text() + QLatin1Char('\t');
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

void DebugPage::CopyClick() {
  // Nothing is copied while grid 0 has no query result.
  if (!open_[0]) return;
  QApplication::clipboard()->setText(CopyText());
}

}  // namespace kalvo
