// ComparePage: the "Usporedba" page, the report of the last run against the previous report of
// the same type: which reports are compared and what periods they cover, then the differences in
// a table that sorts by any column and filters by a text and by "only flagged", flagged rows
// first. Enter or a double click on a difference asks the window to show its cell; the page's
// buttons choose another previous report, print and copy it.
#ifndef KALVO_APP_GUI_COMPARE_PAGE_H_
#define KALVO_APP_GUI_COMPARE_PAGE_H_

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "compare/comparison.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace kalvo {

class ComparePage : public QWidget {
 public:
  using JumpFn = std::function<void(const Difference& difference)>;
  using ActionFn = std::function<void()>;

  // `jump` shows a difference's cell; `choose`, `print` and `copy` are the page's buttons.
  ComparePage(QWidget* parent, JumpFn jump, ActionFn choose, ActionFn print, ActionFn copy);

  // Shows `comparison` (the filters stay).
  void SetComparison(Comparison comparison);
  // Shows no comparison, only `message` (why there is none); empty clears the page.
  void SetMessage(const QString& message);
  const std::optional<Comparison>& comparison() const { return comparison_; }

  // The page as printed and copied: the heading, the table and the summary (or the message).
  QStringList Lines() const;
  // The difference of a row of the table as it is shown (sorted, filtered); nullptr outside it.
  const Difference* DifferenceAtRow(int row) const;
  // The number of rows shown.
  int RowCount() const;

  // The table's column titles.
  static const QStringList& ColumnTitles();

 private:
  // The filter box, the "only flagged" box, the count and the three buttons.
  QHBoxLayout* BuildControls(ActionFn choose, ActionFn print, ActionFn copy);
  // The table over its sorting and filtering model.
  QTableView* BuildTable();
  void Activate(const QModelIndex& index);
  void UpdateCountLabel();

  JumpFn jump_;
  std::optional<Comparison> comparison_;
  QString message_;
  QLabel* heading_ = nullptr;
  QLineEdit* filter_box_ = nullptr;
  QCheckBox* flagged_only_box_ = nullptr;
  QLabel* count_label_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QTableView* table_ = nullptr;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_COMPARE_PAGE_H_
