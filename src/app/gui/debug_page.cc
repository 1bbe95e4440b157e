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

  btnDebugLoadSettings_ = new QPushButton(QStringLiteral("Load settings"), this);
  btnDebugLoadSettings_->setObjectName(QStringLiteral("btnDebugLoadSettings"));
  lblDebugLoaded_ = StateLabel(QStringLiteral("LOADED"), QStringLiteral("lblDebugLoaded"), this);
  btnDebugOpenDatabase_ = new QPushButton(QStringLiteral("Open database"), this);
  btnDebugOpenDatabase_->setObjectName(QStringLiteral("btnDebugOpenDatabase"));
  edtDebugTemp_db_ = new QLineEdit(this);
  edtDebugTemp_db_->setObjectName(QStringLiteral("edtDebugTemp_db"));
  lblDebugOpen_ = StateLabel(QStringLiteral("OPEN"), QStringLiteral("lblDebugOpen"), this);
  edtDebugCheck_ = new QLineEdit(QStringLiteral("H-G-23104"), this);
  edtDebugCheck_->setObjectName(QStringLiteral("edtDebugCheck"));
  Button3_ = new QPushButton(QStringLiteral("Check"), this);
  Button3_->setObjectName(QStringLiteral("Button3"));
  Button4_ = new QPushButton(QStringLiteral("Copy"), this);
  Button4_->setObjectName(QStringLiteral("Button4"));

  top->addWidget(btnDebugLoadSettings_, 0, 0);
  top->addWidget(lblDebugLoaded_, 0, 1);
  top->addWidget(btnDebugOpenDatabase_, 1, 0);
  top->addWidget(edtDebugTemp_db_, 1, 1);
  top->addWidget(lblDebugOpen_, 1, 2);
  top->addWidget(edtDebugCheck_, 2, 1);
  top->addWidget(Button3_, 2, 0);
  top->setColumnStretch(1, 1);

  auto* memos = new QGridLayout();
  layout->addLayout(memos);
  for (int i = 0; i < 4; ++i) {
    memDebug_[i] = new QPlainTextEdit(this);
    memDebug_[i]->setObjectName(QStringLiteral("memDebug%1").arg(i + 1));
    memDebug_[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDebug_[i]->setReadOnly(i != 3);
    memDebug_[i]->setMaximumHeight(90);
    memos->addWidget(memDebug_[i], i / 2, i % 2);
  }

  variables_ = new QTabWidget(this);
  for (int g = 0; g < 2; ++g) {
    qryDebug_[g] = new QStandardItemModel(this);
    grdDebugVar_[g] = new QTableView(this);
    grdDebugVar_[g]->setObjectName(QStringLiteral("grdDebugVar%1").arg(g + 1));
    grdDebugVar_[g]->setModel(qryDebug_[g]);
    grdDebugVar_[g]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDebugVar_[g]->horizontalHeader()->setSectionsMovable(true);
    variables_->addTab(grdDebugVar_[g], QStringLiteral("Variables %1").arg(g + 1));
  }
  variables_->setCurrentIndex(0);
  layout->addWidget(variables_, 1);
  auto* bottom = new QHBoxLayout();
  bottom->addWidget(Button4_);
  bottom->addStretch(1);
  layout->addLayout(bottom);

  auto on = [this, guard](QPushButton* button, void (DebugPage::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, guard, handler] {
      guard([this, handler] { (this->*handler)(); });
    });
  };
  on(btnDebugLoadSettings_, &DebugPage::LoadSettingsClick);
  on(btnDebugOpenDatabase_, &DebugPage::OpenDatabaseClick);
  on(Button3_, &DebugPage::CheckClick);
  on(Button4_, &DebugPage::CopyClick);
}

void DebugPage::SetDatabasePath(const QString& path) { edtDebugTemp_db_->setText(path); }

void DebugPage::UpdateLabels() {
  if (backend_.SettingsLoaded()) lblDebugLoaded_->show();
  if (backend_.DatabaseConnected()) lblDebugOpen_->show();
}

void DebugPage::LoadSettingsClick() {
  if (backend_.LoadSettings(request_())) lblDebugLoaded_->show();
}

void DebugPage::OpenDatabaseClick() {
  lblDebugOpen_->hide();
  backend_.CloseDatabase();
  backend_.OpenDatabase(edtDebugTemp_db_->text().trimmed().toStdString());
  Close(0);
  lblDebugOpen_->show();
}

void DebugPage::CheckClick() {
  if (!backend_.SettingsLoaded()) return;
  for (QPlainTextEdit* memo : memDebug_) memo->clear();
  QString needle = edtDebugCheck_->text().trimmed();
  std::optional<DebugCheck> found;
  if (!needle.isEmpty()) {
    for (const DebugCheck& check : backend_.Checks()) {
      if (Q(check.descr).contains(needle, Qt::CaseSensitive)) {
        found = check;
        break;
      }
    }
  }
  if (!found) {
    memDebug_[0]->setPlainText(QStringLiteral("NOT FOUND"));
    return;
  }
  memDebug_[0]->setPlainText(Q(found->formula));
  memDebug_[1]->setPlainText(Q(found->descr));
  memDebug_[2]->setPlainText(Q(found->sql_text));
  memDebug_[3]->setPlainText(Q(found->var_list));
  QString list = memDebug_[3]->toPlainText().trimmed();
  if (!backend_.DatabaseConnected() || list.isEmpty()) return;
  Close(0);
  Fill(0, backend_.SelectPositions(false, list.toStdString()));
  Close(1);
  Fill(1, backend_.SelectPositions(true, list.toStdString()));
}

void DebugPage::Close(int grid) {
  qryDebug_[grid]->clear();
  open_[grid] = false;
}

void DebugPage::Fill(int grid, const DebugQueryResult& result) {
  QStandardItemModel* model = qryDebug_[grid];
  model->setColumnCount(static_cast<int>(result.columns.size()));
  QStringList headers;
  for (const std::string& c : result.columns) headers << Q(c);
  model->setHorizontalHeaderLabels(headers);
  for (const auto& row : result.rows) {
    QList<QStandardItem*> items;
    for (const auto& value : row) items << new QStandardItem(value ? Q(*value) : QString());
    model->appendRow(items);
  }
  open_[grid] = true;
  for (int c = 0; c < headers.size(); ++c) {
    int width = DebugColumnWidth(grid, headers[c]);
    if (width > 0) grdDebugVar_[grid]->setColumnWidth(c, width);
  }
}

QString DebugPage::CopyText() const {
  if (!open_[0]) return QString();
  const QStandardItemModel* model = qryDebug_[0];
  const QHeaderView* header = grdDebugVar_[0]->horizontalHeader();
  QString text;
  for (int r = 0; r < model->rowCount(); ++r) {
    for (int visual = 0; visual < model->columnCount(); ++visual) {
      int c = header->logicalIndex(visual);
      QString name = model->headerData(c, Qt::Horizontal).toString();
      if (name != QLatin1String("VAR_ID") && name != QLatin1String("VAR_NUM")) continue;
      text += model->item(r, c)->text() + QLatin1Char('\t');
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

void DebugPage::CopyClick() {
  if (!open_[0]) return;
  QApplication::clipboard()->setText(CopyText());
}

}  // namespace kalvo
