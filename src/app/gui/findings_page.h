// FindingsPage: the "Greške" page, the run's findings as a table (number, kind, position,
// workbook, sheet, cell, message) that sorts by any column and filters by a text and a kind,
// with the positions of the chosen finding below it. Enter or a double click on a finding, or on
// one of its positions, asks the window to jump there.
#ifndef KALVO_APP_GUI_FINDINGS_PAGE_H_
#define KALVO_APP_GUI_FINDINGS_PAGE_H_

#include <QWidget>
#include <functional>
#include <vector>

#include "findings/finding.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace kalvo {

class FindingsPage : public QWidget {
 public:
  // `jump`(finding, cell): show `finding`, at its position `cell` (an index into its cells).
  using JumpFn = std::function<void(const Finding& finding, int cell)>;

  FindingsPage(QWidget* parent, JumpFn jump);

  // Replaces the findings shown (empty: the page is cleared); the filters stay.
  void SetFindings(std::vector<Finding> findings);
  const std::vector<Finding>& findings() const { return findings_; }

  // The finding of a row of the table as it is shown (sorted, filtered); nullptr outside it.
  const Finding* FindingAtRow(int row) const;
  // Makes the row of finding `index` (into findings()) current, clearing filters that hide it.
  void SelectFinding(int index);

  // The table's column titles.
  static const QStringList& ColumnTitles();

 private:
  void ShowPositions(const QModelIndex& current);
  void ActivateRow(const QModelIndex& index);
  void ActivatePosition(int cell);
  void UpdateCountLabel();
  int CurrentFinding() const;

  JumpFn jump_;
  std::vector<Finding> findings_;
  QLineEdit* filter_box_ = nullptr;
  QComboBox* kind_box_ = nullptr;
  QLabel* count_label_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QTableView* table_ = nullptr;
  QListWidget* positions_ = nullptr;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_FINDINGS_PAGE_H_
