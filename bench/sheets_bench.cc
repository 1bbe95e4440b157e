// Reading displayed cell texts: the spreadsheet layer (one bulk read per sheet, cached) against a
// plain per-cell UNO loop (getCellByPosition + getString), side by side on one workbook in one
// office. Also reports the office's start-up and the cost of colouring a cell.
//
//   kalvo_sheets_bench [cells]     cells spread over 5 sheets, default 5000
//
// Also reads the same cells where every sheet needs mending to show what Excel shows (numbers
// under a format tagged en-US, General formula results with floating-point residues), and prices
// the recalculation on opening that Excel would do: the workbook saved by the office as .xlsx
// (no calcId: recalculated) against the same file with current Excel's calcId (kept).
//
// Exits 1 when the texts differ or the layer is less than 20 times faster.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/number_format.h"
#include "common/process_environment.h"
#include "sheets/libre_office.h"
#include "sheets/lo_workbook.h"
#include "sheets/workbook_file.h"
#include "sheets/zip_member.h"

#include <zip.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

constexpr int kSheets = 5;
constexpr int kColumns = 20;

// A flat ODF workbook of `rows` x kColumns cells on each of kSheets sheets: numbers with
// thousands separators, percentages, formulas, dates and texts. `mended`: the numbers' format
// carries the en-US locale and the formulas are General with floating-point residues, so that
// every sheet takes the mending paths (a second export, a bulk read of values).
void WriteWorkbook(const fs::path& path, int rows, bool mended = false) {
  std::ofstream out(path);
  out << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <number:number-style style:name="N1")" << (mended ? R"( number:language="en" number:country="US")" : "") << R"(><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
  <number:percentage-style style:name="N2"><number:number number:decimal-places="2" number:min-decimal-places="2" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
  <number:date-style style:name="N3"><number:day number:style="long"/><number:text>.</number:text><number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/></number:date-style>
  <style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>
  <style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>
  <style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
)";
  for (int s = 1; s <= kSheets; ++s) {
    out << "<table:table table:name=\"Sheet " << s << "\">\n";
    for (int r = 1; r <= rows; ++r) {
      out << "<table:table-row>";
      for (int c = 1; c <= kColumns; ++c) {
        double v = (s * 100000.0 + r * 137.25 + c * 3.5) * ((r + c) % 3 == 0 ? -1 : 1);
        switch (c % 5) {
          case 0:
            out << "<table:table-cell table:style-name=\"ce1\" office:value-type=\"float\" "
                   "office:value=\"" << v << "\"/>";
            break;
          case 1:
            out << "<table:table-cell table:style-name=\"ce2\" office:value-type=\"percentage\" "
                   "office:value=\"" << v / 1e6 << "\"/>";
            break;
          case 2:
            if (mended) {
              out << "<table:table-cell table:formula=\"of:=[.A" << r << "]*" << c << "+" << r
                  << "+0.1+0.2\" office:value-type=\"float\" office:value=\"0\"/>";
            } else {
              out << "<table:table-cell table:style-name=\"ce1\" table:formula=\"of:=[.A" << r
                  << "]*" << c << "+" << r << "\" office:value-type=\"float\" office:value=\"0\"/>";
            }
            break;
          case 3:
            out << "<table:table-cell table:style-name=\"ce3\" office:value-type=\"date\" "
                   "office:date-value=\"2024-" << (r % 12 + 1 < 10 ? "0" : "") << (r % 12 + 1)
                << "-1" << c % 10 << "\"/>";
            break;
          default:
            out << "<table:table-cell office:value-type=\"string\"><text:p>Pozicija " << s << "."
                << r << "." << c << " ČĆŽŠĐ</text:p></table:table-cell>";
        }
      }
      out << "</table:table-row>\n";
    }
    out << "</table:table>\n";
  }
  out << "</office:spreadsheet></office:body></office:document>\n";
}

// Every text of the kSheets x rows x kColumns cells of `book`, sheet by sheet, row by row, each
// read with `read(row, column)`.
template <typename Read>
std::vector<std::string> ReadAllCells(kalvo::Spreadsheet& book, int rows, Read read) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<size_t>(kSheets) * rows * kColumns);
  for (int s = 1; s <= kSheets; ++s) {
    book.SelectSheet(s);
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= kColumns; ++c) texts.push_back(read(r, c));
    }
  }
  return texts;
}

// Gives the .xlsx at `path` the calcId of current Excel (its saved results are then kept).
bool MarkCalculatedByCurrentExcel(const fs::path& path) {
  std::optional<std::string> xml = kalvo::ReadZipMember(path, "xl/workbook.xml");
  if (!xml) return false;
  const std::string id = " calcId=\"" + std::to_string(kalvo::kCurrentExcelCalcId) + "\"";
  size_t at = xml->find("<calcPr");
  if (at != std::string::npos) {
    xml->insert(at + 7, id);
  } else {
    xml->insert(xml->rfind("</workbook>"), "<calcPr" + id + "/>");
  }
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), 0, &error);
  if (archive == nullptr) return false;
  zip_source_t* source = zip_source_buffer(archive, xml->data(), xml->size(), 0);
  zip_int64_t index = zip_name_locate(archive, "xl/workbook.xml", 0);
  bool ok = source != nullptr && index >= 0 &&
            zip_file_replace(archive, static_cast<zip_uint64_t>(index), source, 0) == 0;
  if (!ok && source != nullptr) zip_source_free(source);
  return zip_close(archive) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  kalvo::PrepareProcessEnvironment();  // before the office starts its threads
  int cells = argc > 1 ? std::atoi(argv[1]) : 5000;
  int rows = std::max(1, cells / (kSheets * kColumns));
  cells = rows * kSheets * kColumns;
  fs::path dir = kalvo::TempFolder() / "bench-sheets";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path workbook = dir / "bench.fods";
  WriteWorkbook(workbook, rows);

  kalvo::OfficeOptions options;
  options.number_format = kalvo::NumberFormatForLocale("hr-HR");
  kalvo::LibreOffice office(options);
  auto t = Clock::now();
  office.Start();
  double start_s = Seconds(t);

  auto open = [&] {
    std::unique_ptr<kalvo::Spreadsheet> s = office.Open(workbook);
    return std::unique_ptr<kalvo::LoWorkbook>(dynamic_cast<kalvo::LoWorkbook*>(s.release()));
  };
  t = Clock::now();
  auto ours = open();
  double open_s = Seconds(t);
  auto plain = open();

  // Our layer, cold: the first text of each sheet brings the whole sheet.
  std::vector<std::string> layer_texts, plain_texts;
  layer_texts.reserve(cells);
  double first_cell_s = 0;
  t = Clock::now();
  for (int s = 1; s <= kSheets; ++s) {
    ours->SelectSheet(s);
    auto f = Clock::now();
    layer_texts.push_back(ours->CellText(1, 1));
    first_cell_s += Seconds(f);
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        if (r == 1 && c == 1) continue;
        layer_texts.push_back(ours->CellText(r, c));
      }
    }
  }
  double layer_s = Seconds(t);

  // The same again from the cache.
  t = Clock::now();
  size_t warm = 0;
  for (int s = 1; s <= kSheets; ++s) {
    ours->SelectSheet(s);
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= kColumns; ++c) warm += ours->CellText(r, c).size();
    }
  }
  double warm_s = Seconds(t);

  // A plain per-cell loop over UNO.
  t = Clock::now();
  plain_texts = ReadAllCells(*plain, rows, [&](int r, int c) { return plain->CellTextDirect(r, c); });
  double plain_s = Seconds(t);

  int differ = 0;
  for (size_t i = 0; i < layer_texts.size(); ++i) {
    if (layer_texts[i] != plain_texts[i]) {
      if (++differ <= 5) {
        std::printf("differs at %zu: layer [%s] plain [%s]\n", i, layer_texts[i].c_str(),
                    plain_texts[i].c_str());
      }
    }
  }

  // Colouring: one selected cell at a time, as the run marks faulty cells.
  const int colored = 200;
  ours->SelectSheet(1);
  t = Clock::now();
  for (int i = 0; i < colored; ++i) {
    ours->SelectCell(1 + i % rows, 1 + i % kColumns);
    ours->ColorSelection(kalvo::kErrorColorIndex);
  }
  double color_s = Seconds(t);

  // The same cells where every sheet needs mending to show what Excel shows.
  fs::path mended_workbook = dir / "bench-mended.fods";
  WriteWorkbook(mended_workbook, rows, /*mended=*/true);
  std::unique_ptr<kalvo::Spreadsheet> mended = office.Open(mended_workbook);
  t = Clock::now();
  std::vector<std::string> mended_texts =
      ReadAllCells(*mended, rows, [&](int r, int c) { return mended->CellText(r, c); });
  double mended_s = Seconds(t);
  // The en-US-tagged numbers read as the untagged ones: with the number locale's separators.
  int mended_differ = 0;
  for (size_t i = 0; i < mended_texts.size(); ++i) {
    if ((i % kColumns + 1) % 5 == 0 && mended_texts[i] != layer_texts[i]) ++mended_differ;
  }
  mended.reset();

  // Recalculation on opening: the same .xlsx recalculated (no calcId) and kept (current Excel's).
  const fs::path stale = dir / "bench-office.xlsx", current = dir / "bench-current.xlsx";
  plain->StoreAs(stale, "Calc MS Excel 2007 XML");
  fs::copy_file(stale, current);
  const bool marked = MarkCalculatedByCurrentExcel(current);
  auto open_and_read = [&](const fs::path& path, std::vector<std::string>* texts) {
    auto since = Clock::now();
    std::unique_ptr<kalvo::Spreadsheet> book = office.Open(path);
    *texts = ReadAllCells(*book, rows, [&](int r, int c) { return book->CellText(r, c); });
    return Seconds(since);
  };
  // Each twice, alternating, the better time counting (the first .xlsx loads the office's filter).
  std::vector<std::string> recalculated_texts, kept_texts;
  double recalculated_s = 1e9, kept_s = 1e9;
  for (int round = 0; round < 2; ++round) {
    kept_s = std::min(kept_s, open_and_read(current, &kept_texts));
    recalculated_s = std::min(recalculated_s, open_and_read(stale, &recalculated_texts));
  }
  // The generated formulas carry the saved result 0: recalculated, they show their values.
  int recomputed = 0;
  for (size_t i = 0; i < kept_texts.size() && i < recalculated_texts.size(); ++i) {
    if (kept_texts[i] != recalculated_texts[i]) ++recomputed;
  }
  const bool rule_held = marked && kalvo::ReadSavedResults(stale).recalculate &&
                         !kalvo::ReadSavedResults(current).recalculate;

  double ratio = plain_s / layer_s;
  std::printf("workbook: %d cells on %d sheets (%d x %d), hr-HR\n", cells, kSheets, rows,
              kColumns);
  std::printf("office start:            %8.3f s\n", start_s);
  std::printf("open workbook:           %8.3f s\n", open_s);
  std::printf("layer, cold (bulk+cache): %8.3f s  %7.4f ms/cell  %7.2f ms/sheet (first text)\n",
              layer_s, layer_s * 1e3 / cells, first_cell_s * 1e3 / kSheets);
  std::printf("layer, warm (cache):      %8.3f s  %7.5f ms/cell  (%zu bytes)\n", warm_s,
              warm_s * 1e3 / cells, warm);
  std::printf("plain per-cell UNO loop:  %8.3f s  %7.4f ms/cell\n", plain_s,
              plain_s * 1e3 / cells);
  std::printf("speed-up (plain / layer): %8.1f x   texts identical: %s\n", ratio,
              differ == 0 ? "yes" : "NO");
  std::printf("layer, cold, all mended:  %8.3f s  %7.2f ms/sheet  speed-up %.1f x   tagged "
              "numbers as untagged: %s\n", mended_s, mended_s * 1e3 / kSheets,
              plain_s / mended_s, mended_differ == 0 ? "yes" : "NO");
  std::printf("colouring:                %8.3f ms/cell (%d cells)\n", color_s * 1e3 / colored,
              colored);
  std::printf(".xlsx open+read, recalculated: %8.3f s, kept: %8.3f s (recalculation %.3f s, "
              "%d formula texts recomputed)   rule held: %s\n", recalculated_s, kept_s,
              recalculated_s - kept_s, recomputed, rule_held ? "yes" : "NO");
  t = Clock::now();
  ours.reset();
  plain.reset();
  office.Shutdown();
  std::printf("office shutdown:          %8.3f s\n", Seconds(t));
  fs::remove_all(dir);
  return differ == 0 && mended_differ == 0 && rule_held && ratio >= 20 ? 0 : 1;
}
