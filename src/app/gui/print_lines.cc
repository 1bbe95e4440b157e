/*
 * Turns a page's lines into printable HTML from a layout file and hands it to a preview.
 * PrintLines reads the layout, BuildPrintHtml splits and escapes the lines through PrintableLines
 * and fills the placeholders, and MetaContent reads the page settings from the layout's meta tags.
 */
#include "app/gui/print_lines.h"

#include <QRegularExpression>

#include "text/text_file.h"

namespace kalvo {
namespace {

// Finds the first meta tag whose name attribute comes right before content, ignoring case; returns
// the trimmed content, or an empty string when none matches.
QString MetaContent(const QString& html, const QString& name) {
  QRegularExpression re(
      QStringLiteral("<meta\\s+name=\"%1\"\\s+content=\"([^\"]*)\"").arg(name),
      QRegularExpression::CaseInsensitiveOption);
  auto match = re.match(html);
  return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

}  // namespace

QStringList PrintableLines(const QStringList& lines) {
  QStringList out;
  out.reserve(lines.size());
  for (QString line : lines) {
    line.replace(QLatin1Char('\t'), QStringLiteral("  "));
    qsizetype start = 0;
    // A do-while, so an empty line still yields one empty output line. A 600-character line gives
    // pieces of 250, 250 and 100.
    do {
      qsizetype pos = start;
      for (int chars = 0; pos < line.size() && chars < kPrintLineWidth; ++chars) {
        // A surrogate pair counts as one character but advances two positions.
        pos += (line[pos].isHighSurrogate() && pos + 1 < line.size()) ? 2 : 1;
      }
      out.push_back(line.mid(start, pos - start));
      start = pos;
    } while (start < line.size());
  }
  return out;
}

QString BuildPrintHtml(const QString& layout, const QString& title, const QStringList& lines,
                       const QString& heading) {
  QStringList escaped;
  escaped.reserve(lines.size());
  for (const QString& line : PrintableLines(lines)) escaped.push_back(line.toHtmlEscaped());
  QString html = layout;
  html.replace(QStringLiteral("{{title}}"), title.toHtmlEscaped());
  html.replace(QStringLiteral("{{heading}}"), heading.toHtmlEscaped());
  html.replace(QStringLiteral("{{lines}}"), escaped.join(QLatin1Char('\n')));
  return html;
}

void PrintLines(QWidget* parent, const QString& title, const QStringList& lines,
                const std::filesystem::path& layout_path, const PrintPreviewFn& preview,
                const QString& heading, const QString& pdf_path) {
  if (lines.isEmpty()) return;
  std::string bytes = ReadFileBytes(layout_path);
  QString layout = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  PrintJob job;
  job.html = BuildPrintHtml(layout, title, lines, heading);
  job.pdf_path = pdf_path;
  job.landscape =
      MetaContent(layout, QStringLiteral("kalvo-orientation")).compare(
          QStringLiteral("landscape"), Qt::CaseInsensitive) == 0;
  bool ok = false;
  double margin = MetaContent(layout, QStringLiteral("kalvo-margin-mm")).toDouble(&ok);
  // Other or unreadable values keep the job's 15 mm default.
  if (ok && margin >= 0 && margin < 100) job.margin_mm = margin;
  preview(parent, job);
}

}  // namespace kalvo
