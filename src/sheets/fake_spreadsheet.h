// An in-memory spreadsheet for unit tests of the logic above the spreadsheet: sheets with texts,
// hidden and protected sheets, colours and comments recorded for assertions, and failures on
// demand. Behaves like the real backend in everything the Spreadsheet contract states.
#ifndef KALVO_SHEETS_FAKE_SPREADSHEET_H_
#define KALVO_SHEETS_FAKE_SPREADSHEET_H_

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sheets/spreadsheet.h"

namespace kalvo {

class FakeSpreadsheet : public Spreadsheet {
 public:
  // An empty workbook (no sheets) at `path`.
  explicit FakeSpreadsheet(std::filesystem::path path = "fake.xls");
  ~FakeSpreadsheet() override;

  // Another instance over the same workbook and state (active sheet, selection, records).
  std::unique_ptr<FakeSpreadsheet> NewHandle() const;

  // --- Building the workbook ---
  // Appends a sheet and returns its index (from 1).
  int AddSheet(const std::string& name, bool hidden = false, bool is_protected = false);
  void SetHidden(int sheet, bool hidden);
  void SetProtected(int sheet, bool is_protected);
  // Sets the displayed text of a cell (row, column from 1) of sheet `sheet`.
  void SetText(int sheet, int row, int column, const std::string& text);
  // Gives a cell of sheet `sheet` a comment or a fill of palette colour `color_index`, as a
  // workbook saved with them holds them.
  void SetComment(int sheet, int row, int column, const std::string& text);
  void SetColor(int sheet, int row, int column, int color_index);
  // Makes every call of the named operation ("SheetCount", "SheetName", "SelectSheet", "CellText",
  // "SelectCell", "ColorSelection", "Find", "DeleteComment", "AddComment", "AutoSizeComment",
  // "SetCommentSize", "AllComments", "RemoveMark", "Show", "SaveCopy") throw SpreadsheetError, until ClearFailures().
  void FailOn(const std::string& operation);
  void ClearFailures();
  // The box size AutoSizeComment reports for a comment text. Default: 5.25 points per character
  // of the longest line (UTF-8 code points), 12.75 points per line.
  void SetAutoSize(std::function<BoxSize(const std::string& text)> auto_size);

  // --- What happened ---
  // The colour index given to a cell of sheet `sheet`, if any.
  std::optional<int> ColorAt(int sheet, int row, int column) const;
  // The comment of a cell of sheet `sheet`, if any.
  std::optional<std::string> CommentAt(int sheet, int row, int column) const;
  // The comment box size of a cell of sheet `sheet` (after AutoSizeComment or SetCommentSize).
  std::optional<BoxSize> CommentBoxAt(int sheet, int row, int column) const;
  // Every successful operation in order, as text: "SheetCount", "SheetName(2)", "SelectSheet(2)",
  // "CellText(3,4)", "SelectCell(3,4)", "ColorSelection(22)", "Find(text)",
  // "DeleteComment(3,4)", "AddComment(3,4)", "AutoSizeComment(3,4)", "SetCommentSize(3,4)",
  // "AllComments", "RemoveMark(2,3,4)", "Show", "SaveCopy(path)". Failed operations are recorded with a trailing " failed".
  const std::vector<std::string>& Calls() const;
  // The sheet indices passed to SelectSheet that succeeded, in order.
  std::vector<int> SelectedSheets() const;
  void ClearCalls();
  bool Shown() const;
  std::vector<std::filesystem::path> SavedCopies() const;
  // The guide sheet given with each copy saved by SaveCopyWithGuide, in order.
  std::vector<GuideSheet> SavedGuides() const;

  // --- Spreadsheet ---
  std::filesystem::path Path() const override;
  int SheetCount() override;
  std::string SheetName(int index) override;
  void SelectSheet(int index) override;
  int ActiveSheet() override;
  std::string CellText(int row, int column) override;
  void SelectCell(int row, int column) override;
  CellAddress Selection() override;
  void ColorSelection(int color_index) override;
  std::optional<CellAddress> Find(const std::string& text) override;
  bool DeleteComment(int row, int column) override;
  void AddComment(int row, int column, const std::string& text) override;
  std::optional<std::string> Comment(int row, int column) override;
  std::vector<CellNote> AllComments() override;
  void RemoveMark(int sheet, int row, int column, int color_index) override;
  BoxSize AutoSizeComment(int row, int column) override;
  void SetCommentSize(int row, int column, BoxSize size) override;
  void Show() override;
  void SaveCopy(const std::filesystem::path& target) override;
  // Records "SaveCopyWithGuide(path)" and the guide; fails as SaveCopy.
  void SaveCopyWithGuide(const std::filesystem::path& target, const GuideSheet& guide) override;
  // Records "ShowCell(sheet,row,column)"; selects the sheet and the cell and shows the workbook.
  bool ShowCell(const std::string& sheet, int row, int column) override;

 private:
  struct State;
  explicit FakeSpreadsheet(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

// Hands out FakeSpreadsheet instances for registered paths.
class FakeSpreadsheetApplication : public SpreadsheetApplication {
 public:
  // No workbook registered.
  FakeSpreadsheetApplication();
  ~FakeSpreadsheetApplication() override;

  // Registers a workbook at `path` (compared as given) and returns it for building and
  // inspection; Open(path) returns new handles onto it.
  FakeSpreadsheet& Add(const std::filesystem::path& path);
  // Makes Open(path) throw SpreadsheetError with `message`.
  void FailOpen(const std::filesystem::path& path, const std::string& message);
  // The paths passed to Open, in order (failed ones included).
  const std::vector<std::filesystem::path>& Opened() const;

  // Throws SpreadsheetError for an unregistered path ("Datoteka ne postoji: " + path).
  std::unique_ptr<Spreadsheet> Open(const std::filesystem::path& path) override;

 private:
  std::map<std::filesystem::path, std::unique_ptr<FakeSpreadsheet>> workbooks_;
  std::map<std::filesystem::path, std::string> failures_;
  std::vector<std::filesystem::path> opened_;
};

}  // namespace kalvo

#endif  // KALVO_SHEETS_FAKE_SPREADSHEET_H_
