/*
 * Builds the findings page around a QStandardItemModel with one row per finding, shown through a
 * FindingsFilter proxy that filters by kind and text and sorts on Qt::UserRole keys. Each row's
 * first item carries, under custom roles, the finding's index into findings_, its kind, its search
 * text and its detail text. That is how every shown row, however sorted or filtered, is traced
 * back through the proxy to findings_. SetFindings rebuilds the model. Making a row current fills
 * the detail label and the positions list, and activating a row or a position calls the jump
 * callback. The count label is refreshed after each rebuild and each filter change.
 */
#include "app/gui/findings_page.h"

#include <algorithm>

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

#include "findings/plain_message.h"

namespace kalvo {

namespace {

// These roles come after Qt::UserRole, which holds each column's sort key; MakeRow sets those keys
// and BuildTable makes that role the proxy's sort role.
constexpr int kIndexRole = Qt::UserRole + 1;  // column 0: the finding's index in findings_
constexpr int kKindRole = Qt::UserRole + 2;   // column 0: the kind, for the kind filter
constexpr int kSearchRole = Qt::UserRole + 3;  // column 0: every text the filter searches
constexpr int kDetailRole = Qt::UserRole + 4;  // column 0: the full text under the table

enum Column { kNumber, kKind, kPosition, kWorkbook, kSheet, kCell, kMessage };

// SetFindings caps columns 0 to 5 at this width after fitting them to their contents.
constexpr int kWidestColumn = 180;  // pixels; the columns before the message

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The text of one position as the list below the table shows it.
QString PositionText(const Finding& finding, const FindingCell& cell) {
  QString text = Q(cell.position);
  // The parts are appended in a fixed order: position, [tag], [sheet], cell reference, quoted
  // value, then a note when the sheet was not found. A part is skipped when it is empty or was not
  // read.
  if (!cell.tag.empty()) text += QStringLiteral(" [%1]").arg(Q(cell.tag));
  if (!cell.sheet.empty()) text += QStringLiteral(" [%1]").arg(Q(cell.sheet));
  if (cell.HasCell()) text += QLatin1Char(' ') + Q(cell.Reference());
  if (cell.value_read) text += QStringLiteral(" \"%1\"").arg(Q(cell.value));
  if (finding.kind == FindingKind::kSheetNotFound) text += QStringLiteral(" (nema sheeta)");
  return text;
}

// The table's own cell text of a finding: its cell, or its line in the report.
QString CellText(const Finding& finding) {
  // A positive schema_line means the finding is tied to a line of the report rather than to a
  // workbook cell.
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
  // Column 2, row 10 gives "0:00002:000000010". The leading "0:" puts every cell before every
  // report line, and within cells the column is compared before the row.
  return QStringLiteral("0:%1:%2").arg(cell.column, 5, 10, zero).arg(cell.row, 9, 10, zero);
}

class FindingsFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetKind(int kind) {
    kind_ = kind;
    invalidateFilter();
  }
  void SetText(const QString& text) {
    text_ = text.trimmed();
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QModelIndex first = sourceModel()->index(row, kNumber, parent);
    // A kind of -1 lets every kind through. Otherwise the row's column-0 kind role must match
    // exactly.
    if (kind_ >= 0 && first.data(kKindRole).toInt() != kind_) return false;
    // An empty (trimmed) filter accepts every row. Otherwise the filter text must occur, ignoring
    // case, somewhere in the row's joined search text.
    return text_.isEmpty() ||
           first.data(kSearchRole).toString().contains(text_, Qt::CaseInsensitive);
  }

 private:
  int kind_ = -1;  // -1: every kind
  QString text_;
};

// Every text of a finding the filter searches: the columns' full texts, the logged message, a
// check's rule, and each position with its workbook, sheet, cell and value.
QString SearchText(const Finding& finding, const QStringList& columns) {
  QStringList parts = columns;
  parts << Q(finding.message) << Q(finding.description) << Q(finding.formula);
  for (const FindingCell& cell : finding.cells) {
    parts << Q(cell.position) << Q(cell.tag) << Q(cell.file) << Q(cell.sheet)
          << Q(cell.Reference()) << Q(cell.value);
  }
  // The parts are joined with newlines, so a search text without a newline never matches across
  // two parts.
  return parts.join(QLatin1Char('\n'));
}

// The full text under the table: the message column's text, then what the run log says when
// that differs (the technical text) and a check's formula.
QString DetailText(const Finding& finding, const QString& message) {
  QString detail = message;
  // Newlines in the logged text become spaces, so it can be compared with the message, which
  // MessageText has already flattened.
  const QString logged = Q(finding.message).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // The logged text is appended only when it adds something. When MessageText fell back to the
  // logged message, the message starts with it and nothing is appended.
  if (!logged.isEmpty() && !message.startsWith(logged)) {
    detail += QStringLiteral("\nU zapisniku: ") + logged;
  }
  return detail;
}

}  // namespace

const QStringList& FindingsPage::ColumnTitles() {
  // This list is built once, on the first call, and shared by the model header, the row builder
  // and the column count.
  static const QStringList titles = {
      QStringLiteral("Broj"),  QStringLiteral("Vrsta"),  QStringLiteral("Pozicija"),
      QStringLiteral("Radna knjiga"), QStringLiteral("Sheet"), QStringLiteral("Ćelija"),
      QStringLiteral("Poruka")};
  return titles;
}

QString FindingsPage::MessageText(const Finding& finding, const std::string& fin_file,
                                  const std::string& dod_file) {
  // The plain wording from PlainMessage wins. An empty result means there is none, and the text is
  // then assembled from the logged message, the description and the formula.
  QString text = Q(PlainMessage(finding, fin_file, dod_file));
  if (text.isEmpty()) {
    text = Q(finding.message);
    if (!finding.description.empty()) text += QLatin1Char(' ') + Q(finding.description);
    if (!finding.formula.empty()) text += QStringLiteral(" · ") + Q(finding.formula);
  }
  // Newlines become spaces, and simplified() collapses runs of whitespace, so each message fits on
  // one table line.
  return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

QString FindingsPage::CountTitle(const std::vector<Finding>& findings) {
  const auto warnings = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return IsWarning(f.kind); });
  // Every finding that is not a warning counts as an error. For example, 3 findings that are all
  // warnings give "Greške · upozorenja 3".
  const auto errors = static_cast<std::ptrdiff_t>(findings.size()) - warnings;
  QString title = QStringLiteral("Greške");
  if (errors > 0) title += QStringLiteral(" (%1)").arg(errors);
  if (warnings > 0) title += QStringLiteral(" · upozorenja %1").arg(warnings);
  return title;
}

FindingsPage::FindingsPage(QWidget* parent, JumpFn jump) : QWidget(parent), jump_(std::move(jump)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  // BuildFilters must run before BuildTable, because it creates proxy_, which BuildTable then
  // connects to the model and the table.
  BuildFilters(layout);
  BuildTable(layout);
  // selectionModel() exists only after BuildTable has called setModel, so these connections must
  // come after it.
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { ShowPositions(current); });
  connect(table_, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { ActivateRow(index); });
  // The list row of an item is its index into the current finding's cells, because ShowPositions
  // adds one item per cell, in order.
  connect(positions_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { ActivatePosition(positions_->row(item)); });
  // Before any findings are set, the label reads the empty-list title, "Greške".
  UpdateCountLabel();
}

void FindingsPage::BuildFilters(QVBoxLayout* layout) {
  auto* filters = new QHBoxLayout();
  filter_box_ = new QLineEdit(this);
  filter_box_->setObjectName(QStringLiteral("findings_filter"));
  filter_box_->setPlaceholderText(QStringLiteral("Traži (pozicija, sheet, poruka, pravilo...)"));
  filter_box_->setClearButtonEnabled(true);
  kind_box_ = new QComboBox(this);
  kind_box_->setObjectName(QStringLiteral("findings_kind"));
  kind_box_->addItem(QStringLiteral("Sve vrste"), -1);
  // The combo holds -1 for all kinds, then one entry for each kind value from 0 to
  // kLastFindingKind. The item data is what SetKind receives.
  for (int k = 0; k <= static_cast<int>(kLastFindingKind); ++k) {
    kind_box_->addItem(Q(std::string(FindingKindLabel(static_cast<FindingKind>(k)))), k);
  }
  count_label_ = new QLabel(this);
  count_label_->setObjectName(QStringLiteral("findings_count"));
  filters->addWidget(filter_box_, 1);
  filters->addWidget(kind_box_);
  filters->addWidget(count_label_);
  layout->addLayout(filters);

  proxy_ = new FindingsFilter(this);  // the table's model, built in BuildTable
  connect(filter_box_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // This cast holds because proxy_ is always the FindingsFilter created just above.
    static_cast<FindingsFilter*>(proxy_)->SetText(text);
    UpdateCountLabel();
  });
  connect(kind_box_, &QComboBox::currentIndexChanged, this, [this](int) {
    static_cast<FindingsFilter*>(proxy_)->SetKind(kind_box_->currentData().toInt());
    UpdateCountLabel();
  });
}

void FindingsPage::BuildTable(QVBoxLayout* layout) {
  model_ = new QStandardItemModel(0, ColumnTitles().size(), this);
  model_->setHorizontalHeaderLabels(ColumnTitles());
  proxy_->setSourceModel(model_);
  // Sorting uses the per-column keys set in MakeRow, not the displayed text, so numbers and cells
  // sort by value.
  proxy_->setSortRole(Qt::UserRole);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setChildrenCollapsible(false);
  table_ = new QTableView(splitter);
  table_->setObjectName(QStringLiteral("findings_table"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  // A column of -1 starts the table unsorted, so rows appear in model order, which is the order of
  // findings_.
  table_->sortByColumn(-1, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideRight);
  // Under the table: the chosen finding's whole text, then its positions.
  auto* below = new QWidget(splitter);
  auto* below_layout = new QVBoxLayout(below);
  below_layout->setContentsMargins(0, 0, 0, 0);
  below_layout->setSpacing(2);
  detail_ = new QLabel(below);
  detail_->setObjectName(QStringLiteral("findings_detail"));
  detail_->setWordWrap(true);
  detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  detail_->setTextFormat(Qt::PlainText);
  positions_ = new QListWidget(below);
  positions_->setObjectName(QStringLiteral("findings_positions"));
  below_layout->addWidget(detail_);
  below_layout->addWidget(positions_, 1);
  splitter->addWidget(table_);
  splitter->addWidget(below);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);
}

void FindingsPage::SetFindings(std::vector<Finding> findings, const std::string& fin_file,
                               const std::string& dod_file) {
  findings_ = std::move(findings);
  model_->removeRows(0, model_->rowCount());
  positions_->clear();
  detail_->clear();
  for (std::size_t i = 0; i < findings_.size(); ++i) {
    // Each row stores its position i in findings_, which keeps the link after sorting or filtering
    // changes the row order.
    model_->appendRow(MakeRow(findings_[i], static_cast<int>(i), fin_file, dod_file));
  }
  // Every column as wide as its texts, but the message keeps the room that is left: a long one
  // ends in "…" there and is read whole in its tip and under the table.
  table_->resizeColumnsToContents();
  // Only the columns before kMessage are capped. The message column is the last section, and it
  // stretches into whatever width remains.
  for (int c = 0; c < kMessage; ++c) {
    table_->setColumnWidth(c, std::min(table_->columnWidth(c), kWidestColumn));
  }
  UpdateCountLabel();
  // Setting the current index fires currentRowChanged, which fills the detail label and the
  // positions list. If the filters hide every row, nothing is selected and both stay empty.
  if (proxy_->rowCount() > 0) table_->setCurrentIndex(proxy_->index(0, 0));
}

QList<QStandardItem*> FindingsPage::MakeRow(const Finding& f, int index,
                                           const std::string& fin_file,
                                           const std::string& dod_file) const {
  const FindingCell& cell = f.Main();
  const QString message = MessageText(f, fin_file, dod_file);
  // A number of 0 or less is shown as blank, but the row still sorts by that number (see the
  // kNumber key below).
  const QStringList texts = {f.number > 0 ? QString::number(f.number) : QString(),
                             Q(std::string(FindingKindLabel(f.kind))),
                             Q(cell.position),
                             Q(cell.tag),
                             Q(cell.sheet),
                             CellText(f),
                             message};
  const QString detail = DetailText(f, message);
  QList<QStandardItem*> row;
  for (int c = 0; c < ColumnTitles().size(); ++c) {
    auto* item = new QStandardItem(texts[c]);
    // Sorting: numbers and cells in their order, ties in the order of the log.
    QVariant key = texts[c];
    if (c == kNumber) key = f.number;
    if (c == kCell) key = CellSortKey(f);
    item->setData(key, Qt::UserRole);
    // Only the message column gets a tooltip. It shows the same detail text that appears under the
    // table.
    if (c == kMessage) item->setToolTip(detail);
    row.push_back(item);
  }
  // All per-finding roles live on column 0, which is why every lookup goes through
  // proxy_->index(row, kNumber).
  row[kNumber]->setData(index, kIndexRole);
  row[kNumber]->setData(static_cast<int>(f.kind), kKindRole);
  row[kNumber]->setData(SearchText(f, texts), kSearchRole);
  row[kNumber]->setData(detail, kDetailRole);
  return row;
}

const Finding* FindingsPage::FindingAtRow(int row) const {
  // The row is checked against the proxy's rows, and the stored index is checked against
  // findings_, before a pointer is returned.
  if (row < 0 || row >= proxy_->rowCount()) return nullptr;
  const int index = proxy_->index(row, kNumber).data(kIndexRole).toInt();
  return index >= 0 && index < static_cast<int>(findings_.size()) ? &findings_[index] : nullptr;
}

void FindingsPage::SelectFinding(int index) {
  // The first pass searches only the rows the current filters show. If the finding is not among
  // them, the text and kind filters are cleared and the second pass searches every row. If it is
  // still not found, the filters stay cleared and the current row stays unchanged.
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
  // The current cell may be in any column, so its row is read back through column 0's index role.
  return proxy_->index(current.row(), kNumber).data(kIndexRole).toInt();
}

void FindingsPage::ShowPositions(const QModelIndex& current) {
  positions_->clear();
  detail_->clear();
  if (!current.isValid()) return;
  detail_->setText(proxy_->index(current.row(), kNumber).data(kDetailRole).toString());
  const Finding* f = FindingAtRow(current.row());
  if (f == nullptr) return;
  for (const auto& cell : f->cells) positions_->addItem(PositionText(*f, cell));
}

void FindingsPage::ActivateRow(const QModelIndex& index) {
  const Finding* f = FindingAtRow(index.row());
  // Activating a whole row jumps to the finding's first position, cell 0.
  if (f != nullptr && jump_) jump_(*f, 0);
}

void FindingsPage::ActivatePosition(int cell) {
  const int index = CurrentFinding();
  // The list always belongs to the current row's finding, so the current finding is paired with
  // the activated list row.
  if (index < 0 || index >= static_cast<int>(findings_.size()) || !jump_) return;
  jump_(findings_[index], cell);
}

void FindingsPage::UpdateCountLabel() {
  // The same count as the tab; a filter says how many of all it shows.
  QString text = CountTitle(findings_);
  // When the filters hide rows, a prefix is added. For example, 3 shown out of 40 gives "prikazano
  // 3 od 40 · " followed by the title. The title itself always counts all findings.
  if (proxy_->rowCount() != static_cast<int>(findings_.size())) {
    text = QStringLiteral("prikazano %1 od %2 · ").arg(proxy_->rowCount()).arg(findings_.size()) +
           text;
  }
  count_label_->setText(text);
}

}  // namespace kalvo
