#include "app/cli/cli_view.h"

#include <set>
#include <system_error>

#include "app/cli/interrupt.h"
#include "common/errors.h"
#include "common/system_error_text.h"
#include "run/error_sheet.h"
#include "run/swapped_workbooks.h"
#include "sheets/spreadsheet.h"
#include "text/new_file.h"

namespace kalvo {

namespace {

const char* AnsiColor(LogColor color) {
  switch (color) {
    case kLogDarkRed:
      return "\x1b[31m";
    case kLogRed:
      return "\x1b[1;91m";
    case kLogGreen:
      return "\x1b[32m";
    default:
      return nullptr;
  }
}

}  // namespace

CliView::CliView(std::FILE* out, std::FILE* err, bool colors, bool progress,
                 std::optional<std::filesystem::path> marked_copies)
    : out_(out),
      err_(err),
      colors_(colors),
      progress_(progress),
      marked_copies_(std::move(marked_copies)) {}

std::string CliView::FormatLine(const LogLine& line, bool colors) {
  std::string text;
  for (const auto& piece : line.pieces) {
    const char* code = colors ? AnsiColor(piece.color) : nullptr;
    if (code != nullptr) text += code;
    text += piece.text;
    if (code != nullptr) text += "\x1b[0m";
  }
  return text;
}

void CliView::FlushLine() {
  if (!pending_) return;
  ClearProgress();
  std::string text = FormatLine(*pending_, colors_);
  text += '\n';
  // A closed standard output fails the write (SIGPIPE is ignored); the run goes on, its run log
  // is saved in the log folder all the same.
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) {
    output_failed_ = true;
  }
  pending_.reset();
}

void CliView::Finish() {
  FlushLine();
  ClearProgress();
}

void CliView::ClearLog() { pending_.reset(); }

void CliView::AddLogLine(std::string_view text, LogColor color) {
  FlushLine();
  // Exchanged workbooks make every later message of the run misleading: whoever reads only
  // standard error (cron, a script) learns it there too.
  if (err_ != out_ && IsSwappedWorkbooksWarning(text)) {
    ClearProgress();
    std::fprintf(err_, "kalvo-cli: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(err_);
  }
  pending_.emplace();
  if (!text.empty()) pending_->pieces.push_back({std::string(text), color});
}

void CliView::AppendLogText(std::string_view text, LogColor color) {
  if (!pending_ || text.empty()) return;
  pending_->pieces.push_back({std::string(text), color});
}

void CliView::ProcessMessages() { ThrowIfInterrupted(); }

void CliView::ShowStatus(std::string_view text) {
  ThrowIfInterrupted();
  status_ = std::string(text);
  if (bar_visible_) {
    drawn_ = -1;
    DrawProgress();
  }
}

void CliView::SetProgressMaximum(int maximum) {
  maximum_ = maximum;
  drawn_ = -1;
  DrawProgress();
}

void CliView::SetProgressPosition(int position) {
  position_ = position;
  DrawProgress();
}

void CliView::DrawProgress() {
  if (!progress_ || maximum_ <= 0) return;
  int percent = static_cast<int>(100LL * position_ / maximum_);
  if (percent == drawn_) return;
  drawn_ = percent;
  constexpr int kWidth = 30;
  int filled = kWidth * percent / 100;
  std::string bar = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                    std::to_string(percent) + "% " + status_.substr(0, 40) + "\x1b[K";
  std::fwrite(bar.data(), 1, bar.size(), err_);
  std::fflush(err_);
  bar_visible_ = true;
}

void CliView::ClearProgress() {
  if (!bar_visible_) return;
  std::fputs("\r\x1b[K", err_);
  std::fflush(err_);
  bar_visible_ = false;
  drawn_ = -1;
}

// The copies wait for the run's findings: SaveMarkedCopies saves them.
void CliView::ShowSpreadsheets(Spreadsheet* fin, Spreadsheet* dod) {
  shown_fin_ = fin;
  shown_dod_ = dod;
}

std::vector<MarkedCopy> CliView::SaveMarkedCopies(const std::vector<Finding>& findings) {
  std::vector<MarkedCopy> saved;
  if (!marked_copies_) return saved;
  FlushLine();
  std::error_code ec;
  std::filesystem::create_directories(*marked_copies_, ec);
  RemoveDeadNewFiles(*marked_copies_);  // copies a killed run left half-saved
  for (Spreadsheet* book : {shown_fin_, shown_dod_}) {
    if (book == nullptr) continue;
    const bool fin = book == shown_fin_;
    const auto target = *marked_copies_ / book->Path().filename();
    // The copy is saved under a new name of its own and renamed over the target: a link planted
    // there is replaced, not followed, and a copy cut short (a full disk) is never left behind.
    std::filesystem::path partial;
    try {
      if (std::filesystem::equivalent(target, book->Path(), ec)) {
        throw SpreadsheetError("Kopija se ne smije spremiti preko izvorne datoteke: " +
                               target.string());
      }
      std::set<std::string> sheets;
      for (int i = 1; i <= book->SheetCount(); ++i) sheets.insert(book->SheetName(i));
      partial = CreateNewFile(*marked_copies_, target.extension().string());
      book->SaveCopyWithGuide(partial, ErrorSheet(findings, fin, sheets));
      MoveFileOver(partial, target);
      saved.push_back({fin ? "FIN" : "DOD", target.string()});
    } catch (const std::exception& e) {
      if (!partial.empty()) std::filesystem::remove(partial, ec);
      copies_ok_ = false;
      ClearProgress();
      std::fprintf(err_, "kalvo-cli: označena kopija nije spremljena (%s): %s\n",
                   target.string().c_str(), CroatianErrorMessage(e).c_str());
    }
  }
  return saved;
}

void CliView::ReportError(std::string_view message) {
  FlushLine();
  // The run log on standard output already says what failed; a terminal also gets it on
  // standard error, a pipe keeps standard error empty.
  if (!progress_) return;
  ClearProgress();
  std::fprintf(err_, "kalvo-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace kalvo
