#include "app/gui/findings_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kalvo {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;  // column 0: the finding's index in findings_
constexpr int kKindRole = Qt::UserRole + 2;   // column 0: the kind, for the kind filter

enum Column { kNumber, kKind, kPosition, kWorkbook, kSheet, kCell, kMessage };

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The text of one position as the list below the table shows it.
QString PositionText(const Finding& finding, const FindingCell& cell) {
  QString text = Q(cell.position);
  if (!cell.tag.empty()) text += QStringLiteral(" [%1]").arg(Q(cell.tag));
  if (!cell.sheet.empty()) text += QStringLiteral(" [%1]").arg(Q(cell.sheet));
  if (cell.HasCell()) text += QLatin1Char(' ') + Q(cell.Reference());
  if (cell.value_read) text += QStringLiteral(" \"%1\"").arg(Q(cell.value));
  if (finding.kind == FindingKind::kSheetNotFound) text += QStringLiteral(" (nema sheeta)");
  return text;
}

// The table's own cell text of a finding: its cell, or its line in the report.
QString CellText(const Finding& finding) {
  if (finding.schema_line > 0) return QStringLiteral("XML redak %1").arg(finding.schema_line);
  return Q(finding.Main().Reference());
}

// Cells sort by column, then row (A2 before A10 before B1); report lines after them, by number.
QString CellSortKey(const Finding& finding) {
  const QChar zero(QLatin1Char('0'));
  if (finding.schema_line > 0) {
    return QStringLiteral("1:%1").arg(finding.schema_line, 9, 10, zero);
  }
  const FindingCell& cell = finding.Main();
  return QStringLiteral("0:%1:%2").arg(cell.column, 5, 10, zero).arg(cell.row, 9, 10, zero);
}

class FindingsFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetKind(int kind) {
    kind_ = kind;
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (kind_ >= 0 &&
        sourceModel()->index(row, kNumber, parent).data(kKindRole).toInt() != kind_) {
      return false;
    }
    return QSortFilterProxyModel::filterAcceptsRow(row, parent);
  }

 private:
  int kind_ = -1;  // -1: every kind
};

}  // namespace

const QStringList& FindingsPage::ColumnTitles() {
  static const QStringList titles = {
      QStringLiteral("Broj"),  QStringLiteral("Vrsta"),  QStringLiteral("Pozicija"),
      QStringLiteral("Radna knjiga"), QStringLiteral("Sheet"), QStringLiteral("Ćelija"),
      QStringLiteral("Poruka")};
  return titles;
}

FindingsPage::FindingsPage(QWidget* parent, JumpFn jump) : QWidget(parent), jump_(std::move(jump)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);

  auto* filters = new QHBoxLayout();
  filter_box_ = new QLineEdit(this);
  filter_box_->setObjectName(QStringLiteral("findings_filter"));
  filter_box_->setPlaceholderText(QStringLiteral("Traži (pozicija, sheet, poruka...)"));
  filter_box_->setClearButtonEnabled(true);
  kind_box_ = new QComboBox(this);
  kind_box_->setObjectName(QStringLiteral("findings_kind"));
  kind_box_->addItem(QStringLiteral("Sve vrste"), -1);
  for (int k = 0; k <= static_cast<int>(FindingKind::kRunFailed); ++k) {
    kind_box_->addItem(Q(std::string(FindingKindLabel(static_cast<FindingKind>(k)))), k);
  }
  count_label_ = new QLabel(this);
  count_label_->setObjectName(QStringLiteral("findings_count"));
  filters->addWidget(filter_box_, 1);
  filters->addWidget(kind_box_);
  filters->addWidget(count_label_);
  layout->addLayout(filters);

  model_ = new QStandardItemModel(0, ColumnTitles().size(), this);
  model_->setHorizontalHeaderLabels(ColumnTitles());
  auto* filter = new FindingsFilter(this);
  proxy_ = filter;
  proxy_->setSourceModel(model_);
  proxy_->setFilterKeyColumn(-1);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  proxy_->setSortRole(Qt::UserRole);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  table_ = new QTableView(splitter);
  table_->setObjectName(QStringLiteral("findings_table"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(-1, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  positions_ = new QListWidget(splitter);
  positions_->setObjectName(QStringLiteral("findings_positions"));
  splitter->addWidget(table_);
  splitter->addWidget(positions_);
  splitter->setStretchFactor(0, 4);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  connect(filter_box_, &QLineEdit::textChanged, this, [this](const QString& text) {
    proxy_->setFilterFixedString(text);
    UpdateCountLabel();
  });
  connect(kind_box_, &QComboBox::currentIndexChanged, this, [this, filter](int) {
    filter->SetKind(kind_box_->currentData().toInt());
    UpdateCountLabel();
  });
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { ShowPositions(current); });
  connect(table_, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { ActivateRow(index); });
  connect(positions_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ActivatePosition(positions_->row(item)); });
  UpdateCountLabel();
}

void FindingsPage::SetFindings(std::vector<Finding> findings) {
  findings_ = std::move(findings);
  model_->removeRows(0, model_->rowCount());
  positions_->clear();
  for (std::size_t i = 0; i < findings_.size(); ++i) {
    const Finding& f = findings_[i];
    const FindingCell& cell = f.Main();
    QString message = Q(f.message);
    message.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString texts[] = {f.number > 0 ? QString::number(f.number) : QString(),
                             Q(std::string(FindingKindLabel(f.kind))),
                             Q(cell.position),
                             Q(cell.tag),
                             Q(cell.sheet),
                             CellText(f),
                             message};
    QList<QStandardItem*> row;
    for (int c = 0; c < ColumnTitles().size(); ++c) {
      auto* item = new QStandardItem(texts[c]);
      // Sorting: numbers and cells in their order, ties in the order of the log.
      QVariant key = texts[c];
      if (c == kNumber) key = f.number;
      if (c == kCell) key = CellSortKey(f);
      item->setData(key, Qt::UserRole);
      if (c == kMessage && !f.description.empty()) item->setToolTip(Q(f.description));
      row.push_back(item);
    }
    row[kNumber]->setData(static_cast<int>(i), kIndexRole);
    row[kNumber]->setData(static_cast<int>(f.kind), kKindRole);
    model_->appendRow(row);
  }
  table_->resizeColumnsToContents();
  UpdateCountLabel();
  if (proxy_->rowCount() > 0) table_->setCurrentIndex(proxy_->index(0, 0));
}

const Finding* FindingsPage::FindingAtRow(int row) const {
  if (row < 0 || row >= proxy_->rowCount()) return nullptr;
  const int index = proxy_->index(row, kNumber).data(kIndexRole).toInt();
  return index >= 0 && index < static_cast<int>(findings_.size()) ? &findings_[index] : nullptr;
}

void FindingsPage::SelectFinding(int index) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int row = 0; row < proxy_->rowCount(); ++row) {
      if (proxy_->index(row, kNumber).data(kIndexRole).toInt() == index) {
        table_->setCurrentIndex(proxy_->index(row, kNumber));
        table_->scrollTo(proxy_->index(row, kNumber));
        return;
      }
    }
    filter_box_->clear();
    kind_box_->setCurrentIndex(0);
  }
}

int FindingsPage::CurrentFinding() const {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid()) return -1;
  return proxy_->index(current.row(), kNumber).data(kIndexRole).toInt();
}

void FindingsPage::ShowPositions(const QModelIndex& current) {
  positions_->clear();
  if (!current.isValid()) return;
  const Finding* f = FindingAtRow(current.row());
  if (f == nullptr) return;
  for (const auto& cell : f->cells) positions_->addItem(PositionText(*f, cell));
}

void FindingsPage::ActivateRow(const QModelIndex& index) {
  const Finding* f = FindingAtRow(index.row());
  if (f != nullptr && jump_) jump_(*f, 0);
}

void FindingsPage::ActivatePosition(int cell) {
  const int index = CurrentFinding();
  if (index < 0 || index >= static_cast<int>(findings_.size()) || !jump_) return;
  jump_(findings_[index], cell);
}

void FindingsPage::UpdateCountLabel() {
  count_label_->setText(QStringLiteral("%1 od %2").arg(proxy_->rowCount()).arg(findings_.size()));
}

}  // namespace kalvo
