/*
 * Builds the comparison page. A heading label sits over a control row and a table. The table's
 * item model holds one row per difference and is shown through CompareFilter, a proxy that adds
 * the flagged-only test to a case-insensitive text filter over all columns. Each item stores a
 * sort key under Qt::UserRole, which the proxy sorts by. The first column also stores the
 * difference's index into comparison_, so DifferenceAtRow can map a shown row back to its
 * Difference under any sort or filter. SetComparison and SetMessage replace the rows and the
 * heading, then refresh the count label.
 */
#include "app/gui/compare_page.h"

#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "compare/comparison_text.h"
#include "compare/decimal_value.h"

namespace kalvo {

namespace {

constexpr int kIndexRole = Qt::UserRole + 1;    // column 0: the difference's index
constexpr int kFlaggedRole = Qt::UserRole + 2;  // column 0: whether it is flagged

enum Column { kFlag, kKind, kPosition, kDescription, kPrevious, kCurrent, kChange, kPercent };

// Carriage returns and line feeds become spaces, so each cell and each heading line stays on one
// line.
QString Q(const std::string& text) {
  QString q = QString::fromStdString(text);
  q.replace(QLatin1Char('\r'), QLatin1Char(' '));
  q.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return q;
}

// Sorts numbers as numbers, and a value that is none before every number.
QVariant NumberKey(const std::string& text) {
  // Text that does not parse, such as an empty change, gets -1e300 and sorts before every real
  // number in ascending order.
  auto value = DecimalValue::Parse(text);
  return value ? QVariant(value->ToDouble()) : QVariant(-1e300);
}

class CompareFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetFlaggedOnly(bool on) {
    flagged_only_ = on;
    // This re-runs filterAcceptsRow over every row, so the change shows at once.
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    // The flag is read from the source model's first column, where RowOf stored it.
    if (flagged_only_ && !sourceModel()->index(row, kFlag, parent).data(kFlaggedRole).toBool()) {
      return false;
    }
    // The base class applies the text filter set from the filter box.
    return QSortFilterProxyModel::filterAcceptsRow(row, parent);
  }

 private:
  bool flagged_only_ = false;
};

QList<QStandardItem*> RowOf(const Difference& d, int index) {
  // The texts are in the order of Column, so texts[c] is the text of column c.
  const QString texts[] = {d.flagged ? QStringLiteral("!") : QString(),
                           Q(DifferenceKindLabel(d.kind)),
                           Q(DifferenceLabel(d)),
                           Q(d.description),
                           Q(d.previous),
                           Q(d.current),
                           Q(d.change.value_or("")),
                           Q(PercentText(d.change_percent))};
  QList<QStandardItem*> row;
  for (int c = 0; c <= kPercent; ++c) {
    auto* item = new QStandardItem(texts[c]);
    QVariant key = texts[c];
    // The flag column sorts flagged rows first, each group in the report's order.
    if (c == kFlag) key = (d.flagged ? 0 : 1000000) + index;
    if (c == kChange) key = NumberKey(d.change.value_or(""));
    // A missing percentage sorts like a missing number, before all values.
    if (c == kPercent) key = d.change_percent ? QVariant(*d.change_percent) : QVariant(-1e300);
    item->setData(key, Qt::UserRole);
    if (d.flagged) item->setForeground(QBrush(QColor(128, 0, 0)));
    row.push_back(item);
  }
  // The index and flag roles are set on the first column only. DifferenceAtRow and CompareFilter
  // read them there.
  row[kFlag]->setData(index, kIndexRole);
  row[kFlag]->setData(d.flagged, kFlaggedRole);
  row[kFlag]->setTextAlignment(Qt::AlignCenter);
  for (int c : {kChange, kPercent}) row[c]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return row;
}

}  // namespace

const QStringList& ComparePage::ColumnTitles() {
  static const QStringList titles = {
      QStringLiteral("!"),         QStringLiteral("Vrsta"),    QStringLiteral("Pozicija"),
      QStringLiteral("Opis"),      QStringLiteral("Prethodno"), QStringLiteral("Sada"),
      QStringLiteral("Promjena"),  QStringLiteral("%")};
  return titles;
}

ComparePage::ComparePage(QWidget* parent, JumpFn jump, ActionFn choose, ActionFn print,
                         ActionFn copy)
    : QWidget(parent), jump_(std::move(jump)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("compare_heading"));
  heading_->setWordWrap(true);
  heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(heading_);
  layout->addLayout(BuildControls(std::move(choose), std::move(print), std::move(copy)));
  layout->addWidget(BuildTable(), 1);
  SetMessage(QString());
}

QHBoxLayout* ComparePage::BuildControls(ActionFn choose, ActionFn print, ActionFn copy) {
  auto* controls = new QHBoxLayout();
  filter_box_ = new QLineEdit(this);
  filter_box_->setObjectName(QStringLiteral("compare_filter"));
  filter_box_->setPlaceholderText(QStringLiteral("Traži (pozicija, opis, vrijednost...)"));
  filter_box_->setClearButtonEnabled(true);
  flagged_only_box_ = new QCheckBox(QStringLiteral("Samo označene (!)"), this);
  flagged_only_box_->setObjectName(QStringLiteral("compare_flagged_only"));
  count_label_ = new QLabel(this);
  count_label_->setObjectName(QStringLiteral("compare_count"));
  controls->addWidget(filter_box_, 1);
  controls->addWidget(flagged_only_box_);
  controls->addWidget(count_label_);
  const struct {
    const char* name;
    const char* text;
    ActionFn action;
  } buttons[] = {{"compare_choose_button", "Prethodni izvještaj...", std::move(choose)},
                 {"compare_print_button", "Ispis", std::move(print)},
                 {"compare_copy_button", "Kopiraj", std::move(copy)}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setObjectName(QString::fromLatin1(b.name));
    // Each lambda keeps its own copy of the action, because the buttons array ends with this
    // function.
    connect(button, &QPushButton::clicked, this, [action = b.action] { action(); });
    controls->addWidget(button);
  }
  connect(filter_box_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The search is matched as plain text, not a pattern. The count follows the new filter.
    proxy_->setFilterFixedString(text);
    UpdateCountLabel();
  });
  return controls;
}

QTableView* ComparePage::BuildTable() {
  // The column count comes from the titles, which must match Column in order and number (eight).
  model_ = new QStandardItemModel(0, ColumnTitles().size(), this);
  model_->setHorizontalHeaderLabels(ColumnTitles());
  auto* filter = new CompareFilter(this);
  proxy_ = filter;
  proxy_->setSourceModel(model_);
  // A key column of -1 makes the text filter match any column.
  proxy_->setFilterKeyColumn(-1);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  // Sorting uses the keys RowOf stored, not the shown text. Change and percentage columns
  // therefore sort numerically.
  proxy_->setSortRole(Qt::UserRole);
  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("compare_table"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(kFlag, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  // The CompareFilter pointer is captured because proxy_ is held as the base class, which lacks
  // SetFlaggedOnly.
  connect(flagged_only_box_, &QCheckBox::toggled, this, [this, filter](bool on) {
    filter->SetFlaggedOnly(on);
    UpdateCountLabel();
  });
  connect(table_, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { Activate(index); });
  return table_;
}

void ComparePage::SetComparison(Comparison comparison) {
  comparison_ = std::move(comparison);
  message_.clear();
  // Only the rows are removed. The filter text and the flagged-only box keep applying to the new
  // rows.
  model_->removeRows(0, model_->rowCount());
  QStringList heading;
  for (const std::string& line : ComparisonHeading(*comparison_)) heading << Q(line);
  heading << Q(ComparisonSummary(*comparison_));
  heading_->setText(heading.join(QLatin1Char('\n')));
  for (std::size_t i = 0; i < comparison_->differences.size(); ++i) {
    model_->appendRow(RowOf(comparison_->differences[i], static_cast<int>(i)));
  }
  // Sorting returns to the flag column even if the user had sorted by another one.
  table_->sortByColumn(kFlag, Qt::AscendingOrder);
  table_->resizeColumnsToContents();
  UpdateCountLabel();
  // The first shown row is selected, if the filters leave any.
  if (proxy_->rowCount() > 0) table_->setCurrentIndex(proxy_->index(0, 0));
}

void ComparePage::SetMessage(const QString& message) {
  // With no comparison, Lines, DifferenceAtRow and the count label all treat the page as empty.
  comparison_.reset();
  message_ = message;
  model_->removeRows(0, model_->rowCount());
  heading_->setText(message.isEmpty()
                        ? QStringLiteral("Nakon izrade izvještaja ovdje se prikazuje usporedba s "
                                         "prethodnim izvještajem iste vrste.")
                        : message);
  UpdateCountLabel();
}

QStringList ComparePage::Lines() const {
  // Without a comparison the lines are only the message, or none when it is empty.
  if (!comparison_) return message_.isEmpty() ? QStringList() : QStringList{message_};
  QStringList lines = QString::fromStdString(ComparisonTable(*comparison_)).split(QLatin1Char('\n'));
  // Splitting text that ends in a newline leaves an empty last element, which is dropped.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

const Difference* ComparePage::DifferenceAtRow(int row) const {
  if (!comparison_ || row < 0 || row >= proxy_->rowCount()) return nullptr;
  // The proxy row is mapped through the index stored on the first column, so sorting and filtering
  // do not matter.
  const int index = proxy_->index(row, kFlag).data(kIndexRole).toInt();
  const auto& differences = comparison_->differences;
  // An index outside the differences gives nullptr instead of an out-of-range reference.
  return index >= 0 && index < static_cast<int>(differences.size()) ? &differences[index]
                                                                     : nullptr;
}

int ComparePage::RowCount() const { return proxy_->rowCount(); }

void ComparePage::Activate(const QModelIndex& index) {
  // A row with no difference does not jump.
  if (const Difference* difference = DifferenceAtRow(index.row())) jump_(*difference);
}

void ComparePage::UpdateCountLabel() {
  if (!comparison_) {
    count_label_->clear();
    return;
  }
  // This shows rows shown, then all differences, then flagged ones, for example "12 od 40,
  // označeno 5".
  count_label_->setText(QStringLiteral("%1 od %2, označeno %3")
                            .arg(proxy_->rowCount())
                            .arg(comparison_->differences.size())
                            .arg(comparison_->FlaggedCount()));
}

}  // namespace kalvo
