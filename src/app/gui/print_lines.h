// Printing a page's lines: the layout comes from an HTML file beside the program, read anew for
// every print, so it can be changed without rebuilding. The layout holds "{{title}}" where the
// page's title goes and "{{lines}}" where the lines go (each line HTML-escaped, one per text line,
// best inside a <pre> element). Optional <meta name="kalvo-orientation" content="landscape"> and
// <meta name="kalvo-margin-mm" content="15"> set the paper orientation and margins.
#ifndef KALVO_APP_GUI_PRINT_LINES_H_
#define KALVO_APP_GUI_PRINT_LINES_H_

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

class QWidget;

namespace kalvo {

// The file name of the print layout beside the program.
inline constexpr char kPrintLayoutFileName[] = "kalvo-print.html";

// Longest printed line, in characters.
inline constexpr int kPrintLineWidth = 250;

// The lines as printed: every tab becomes two spaces, and a line longer than 250 characters goes
// on in further lines of at most 250 (a surrogate pair is never split): nothing is cut off.
QStringList PrintableLines(const QStringList& lines);

// The printed document: `layout` with "{{title}}" replaced by the escaped title, "{{heading}}" by
// the escaped heading (report type, period, year, institution code) and "{{lines}}" by the escaped
// printable lines joined with line breaks. A layout without a placeholder prints without it.
QString BuildPrintHtml(const QString& layout, const QString& title, const QStringList& lines,
                       const QString& heading = QString());

// What a print shows: the finished HTML and the page settings read from the layout.
struct PrintJob {
  QString html;
  QString pdf_path;  // the PDF file the preview proposes (empty: none)
  bool landscape = false;
  double margin_mm = 15.0;
};

// Shows a print job (the window's preview; tests replace it).
using PrintPreviewFn = std::function<void(QWidget* parent, const PrintJob& job)>;

// PrintLines: with no lines nothing happens (the layout is not even read). Otherwise reads the
// layout file (IoError naming it when it is missing or unreadable; nothing is shown then), builds
// the job (with `heading` and the proposed PDF file `pdf_path`) and hands it to `preview`.
void PrintLines(QWidget* parent, const QString& title, const QStringList& lines,
                const std::filesystem::path& layout_path, const PrintPreviewFn& preview,
                const QString& heading = QString(), const QString& pdf_path = QString());

// The print preview: a modal window with zoom, print, PDF (proposing the job's PDF file and
// saying where it was saved) and close.
void ShowPrintPreview(QWidget* parent, const PrintJob& job);

// Prints the job into a PDF file at `path` (what the preview's PDF button does).
void WritePrintPdf(const PrintJob& job, const QString& path);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_PRINT_LINES_H_
