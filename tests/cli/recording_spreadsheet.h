// A Spreadsheet wrapper over the real backend that records which cells were coloured and which
// comments were written, for the golden tests (the Spreadsheet interface has no colour getter).
#ifndef KALVO_TESTS_CLI_RECORDING_SPREADSHEET_H_
#define KALVO_TESTS_CLI_RECORDING_SPREADSHEET_H_

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sheets/spreadsheet.h"

namespace kalvo::testing {

// One comment as written, with the sheet index read from the inner workbook's active sheet at the
// moment of writing, so it can be found again in a saved file.
struct WrittenComment {
  std::string tag;  // "FIN" or "DOD"
  int sheet = 0;    // sheet index
  int row = 0;
  int column = 0;
  std::string text;
};

// Shared log of marks, filled by each RecordingSpreadsheet that points at it; the set holds a
// coloured cell once however often it is coloured, while both comment lists keep every write in
// call order, repeats included.
struct MarkRecord {
  std::set<std::string> colored;           // "FIN [sheet] R5C4"
  std::vector<std::string> comments;       // "FIN [sheet] R5C4: text", in order
  std::vector<WrittenComment> written;     // the same, to read back from the office
};

// Forwards each call to the wrapped workbook unchanged; only ColorSelection and AddComment also
// add to the shared record, and only after the inner call returns, so a call that throws leaves no
// entry.
class RecordingSpreadsheet : public Spreadsheet {
 public:
  // Owns the inner workbook; `record` is not owned and must outlive this wrapper.
  RecordingSpreadsheet(std::unique_ptr<Spreadsheet> inner, std::string tag, MarkRecord* record)
      : inner_(std::move(inner)), tag_(std::move(tag)), record_(record) {}

  // Direct access to the wrapped workbook; calls made through it bypass the record.
  Spreadsheet& inner() { return *inner_; }

  std::filesystem::path Path() const override { return inner_->Path(); }
  int SheetCount() override { return inner_->SheetCount(); }
  std::string SheetName(int index) override { return inner_->SheetName(index); }
  void SelectSheet(int index) override { inner_->SelectSheet(index); }
  int ActiveSheet() override { return inner_->ActiveSheet(); }
  std::string CellText(int row, int column) override { return inner_->CellText(row, column); }
  void SelectCell(int row, int column) override { inner_->SelectCell(row, column); }
  CellAddress Selection() override { return inner_->Selection(); }
  // The cell is read back from the inner selection after colouring, so the record names what the
  // inner workbook reports as selected.
  void ColorSelection(int color_index) override {
    inner_->ColorSelection(color_index);
    CellAddress a = inner_->Selection();
    record_->colored.insert(Cell(a.row, a.column));
  }
  std::optional<CellAddress> Find(const std::string& text) override { return inner_->Find(text); }
  bool DeleteComment(int row, int column) override { return inner_->DeleteComment(row, column); }
  void AddComment(int row, int column, const std::string& text) override {
    inner_->AddComment(row, column, text);
    record_->comments.push_back(Cell(row, column) + ": " + text);
    record_->written.push_back({tag_, inner_->ActiveSheet(), row, column, text});
  }
  std::optional<std::string> Comment(int row, int column) override {
    return inner_->Comment(row, column);
  }
  std::vector<CellNote> AllComments() override { return inner_->AllComments(); }
  void RemoveMark(int sheet, int row, int column, int color_index) override {
    inner_->RemoveMark(sheet, row, column, color_index);
  }
  BoxSize AutoSizeComment(int row, int column) override {
    return inner_->AutoSizeComment(row, column);
  }
  void SetCommentSize(int row, int column, BoxSize size) override {
    inner_->SetCommentSize(row, column, size);
  }
  void Show() override { inner_->Show(); }
  void SaveCopy(const std::filesystem::path& target) override { inner_->SaveCopy(target); }
  void SaveCopyWithGuide(const std::filesystem::path& target, const GuideSheet& guide) override {
    inner_->SaveCopyWithGuide(target, guide);
  }
  bool ShowCell(const std::string& sheet, int row, int column) override {
    return inner_->ShowCell(sheet, row, column);
  }

 private:
  // Builds "TAG [sheet name] R<row>C<column>": tag FIN, active sheet "1. Bilanca", row 5, column 4
  // gives "FIN [1. Bilanca] R5C4"; the name is taken from the active sheet at call time.
  std::string Cell(int row, int column) {
    return tag_ + " [" + inner_->SheetName(inner_->ActiveSheet()) + "] R" + std::to_string(row) +
           "C" + std::to_string(column);
  }

  std::unique_ptr<Spreadsheet> inner_;
  std::string tag_;
  MarkRecord* record_;
};

// Opens through `inner`; the first workbook opened is tagged "FIN", the second "DOD".
class RecordingApplication : public SpreadsheetApplication {
 public:
  RecordingApplication(SpreadsheetApplication& inner, MarkRecord* record)
      : inner_(inner), record_(record) {}
  // The counter alternates the tag: opens 0, 2, 4… are "FIN" and opens 1, 3, 5… are "DOD", so a
  // run that opens FIN twice would tag the second one DOD.
  std::unique_ptr<Spreadsheet> Open(const std::filesystem::path& path) override {
    std::string tag = opened_++ % 2 == 0 ? "FIN" : "DOD";
    return std::make_unique<RecordingSpreadsheet>(inner_.Open(path), tag, record_);
  }

 private:
  SpreadsheetApplication& inner_;
  MarkRecord* record_;
  int opened_ = 0;
};

}  // namespace kalvo::testing

#endif  // KALVO_TESTS_CLI_RECORDING_SPREADSHEET_H_
