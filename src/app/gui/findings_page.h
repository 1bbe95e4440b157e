// FindingsPage: the "Greške" page, the run's findings as a table (number, kind, position,
// workbook, sheet, cell, message) that sorts by any column and filters by a text (searched in
// every column's full text, a check's rule and every position) and a kind, with the chosen
// finding's full text and its positions below it. Enter or a double click on a finding, or on
// one of its positions, asks the window to jump there.
#ifndef KALVO_APP_GUI_FINDINGS_PAGE_H_
#define KALVO_APP_GUI_FINDINGS_PAGE_H_

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "findings/finding.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QSortFilterProxyModel;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

namespace kalvo {

class FindingsPage : public QWidget {
 public:
  // `jump`(finding, cell): show `finding`, at its position `cell` (an index into its cells).
  using JumpFn = std::function<void(const Finding& finding, int cell)>;

  FindingsPage(QWidget* parent, JumpFn jump);

  // Replaces the findings shown (empty: the page is cleared); the filters stay. `fin_file` and
  // `dod_file` are the run's workbooks, named where a message concerns one of them.
  void SetFindings(std::vector<Finding> findings, const std::string& fin_file = "",
                   const std::string& dod_file = "");
  const std::vector<Finding>& findings() const { return findings_; }

  // The finding of a row of the table as it is shown (sorted, filtered); nullptr outside it.
  const Finding* FindingAtRow(int row) const;
  // Makes the row of finding `index` (into findings()) current, clearing filters that hide it.
  void SelectFinding(int index);

  // The table's column titles.
  static const QStringList& ColumnTitles();

  // The message column's text of a finding: a check's message with its rule (description and
  // formula), a technical message said plainly (PlainMessage), any other message as logged.
  static QString MessageText(const Finding& finding, const std::string& fin_file,
                             const std::string& dod_file);
  // How many errors and warnings, as the tab and the list both say it: "Greške (34) ·
  // upozorenja 5", "Greške (2)", "Greške · upozorenja 1", "Greške".
  static QString CountTitle(const std::vector<Finding>& findings);

 private:
  void BuildFilters(QVBoxLayout* layout);
  void BuildTable(QVBoxLayout* layout);
  // The table row of `finding`, whose index in findings_ is `index`.
  QList<QStandardItem*> MakeRow(const Finding& finding, int index, const std::string& fin_file,
                                const std::string& dod_file) const;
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
  QLabel* detail_ = nullptr;  // the chosen finding's full text, under the table
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;  // the text and kind filter
  QTableView* table_ = nullptr;
  QListWidget* positions_ = nullptr;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_FINDINGS_PAGE_H_
