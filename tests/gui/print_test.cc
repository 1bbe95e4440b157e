// Printing, the help window and the header gradient.
#include <gtest/gtest.h>

#include <QApplication>

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QImage>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QPainter>
#include <QTextBrowser>

#include "app/gui/gradient.h"
#include "app/gui/help_window.h"
#include "app/gui/print_lines.h"
#include "common/errors.h"
#include "gui_fakes.h"
#include "text/text_file.h"

namespace kalvo {
namespace {

using testing::ScratchFolder;
using testing::WindowFixture;

// Files the build places in the program folder, such as the print layout and the help text.
std::filesystem::path ShippedFile(const char* name) {
  return std::filesystem::path(KALVO_BINARY_DIR) / "bin" / name;
}

TEST(PrintLines, TabsAndLongLinesGoOnInTheNextLine) {
  QString long_line(300, QLatin1Char('x'));
  // 'y' is the last of the first 250 characters and 'z' the first after them, so the two checks
  // below pin the cut at exactly 250.
  long_line[249] = QLatin1Char('y');
  long_line[250] = QLatin1Char('z');
  QString surrogates;
  // Each emoji is a surrogate pair of two QChars. The 260 emoji make 520 units, split as 250 whole
  // characters (500 units) and then 20 units.
  for (int i = 0; i < 260; ++i) surrogates += QString::fromUtf8("\xF0\x9F\x98\x80");
  QStringList printed = PrintableLines({"a\t\tb", long_line, "", surrogates});
  ASSERT_EQ(printed.size(), 6);
  EXPECT_EQ(printed[0], "a    b");
  EXPECT_EQ(printed[1].size(), 250);
  EXPECT_EQ(printed[1].back(), QLatin1Char('y'));
  EXPECT_EQ(printed[2].size(), 50);  // nothing is lost
  EXPECT_EQ(printed[2].front(), QLatin1Char('z'));
  EXPECT_EQ(printed[3], "");
  EXPECT_EQ(printed[4].size(), 500);  // 250 characters, never half a pair
  EXPECT_EQ(printed[5].size(), 20);
  // Each tab becomes two spaces, so the six tabs make 12 spaces. Ten of them fill the line up to
  // 250; the other two carry over to a line of their own.
  EXPECT_EQ(PrintableLines({QString(240, 'x') + "\t\t\t\t\t\t"}),
            QStringList({QString(240, 'x') + QString(10, ' '), QString(2, ' ')}));
}

// A line wider than the paper (a schema error, the XML root, a separator) wraps on the printed
// page instead of running off its edge.
TEST(PrintLines, ShippedLayoutWrapsLinesWiderThanThePaper) {
  PrintJob job;
  const QString wide = QStringLiteral("Greška sheme: ") + QString(200, QLatin1Char('w')) +
                       QStringLiteral(" KRAJ");
  // The preview callback only copies the job, so no printer or dialog is involved.
  PrintLines(nullptr, "/l/T-PELORIN.txt", {"kratko", wide, QString(180, '-')},
             ShippedFile(kPrintLayoutFileName), [&](QWidget*, const PrintJob& j) { job = j; });
  QTextDocument document;
  document.setHtml(job.html);
  // 595 x 842 is an A4 page in points.
  document.setPageSize(QSizeF(595, 842));  // A4 in points
  // Asking for the layout forces it to run, which fills block.layout() and its line counts.
  document.documentLayout();  // lays it out
  int wrapped = 0;
  bool end_printed = false;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.text().contains("KRAJ")) end_printed = true;
    if (block.layout() != nullptr && block.layout()->lineCount() > 1) ++wrapped;
  }
  EXPECT_TRUE(end_printed);
  EXPECT_GE(wrapped, 1);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (int i = 0; block.layout() != nullptr && i < block.layout()->lineCount(); ++i) {
      // Every line fits the page width minus both document margins, with one point of slack.
      EXPECT_LE(block.layout()->lineAt(i).naturalTextWidth(), 595.0 - 2 * document.documentMargin() + 1);
    }
  }
}

TEST(PrintLines, LayoutPlaceholders) {
  // The title and the lines are HTML-escaped, and the lines are joined with a newline.
  QString html = BuildPrintHtml("<h1>{{title}}</h1><pre>{{lines}}</pre>", "a<b", {"1 & 2", "3"});
  EXPECT_EQ(html, "<h1>a&lt;b</h1><pre>1 &amp; 2\n3</pre>");
  // A layout without a title place prints without a title.
  EXPECT_EQ(BuildPrintHtml("<pre>{{lines}}</pre>", "T", {"x"}), "<pre>x</pre>");
}

TEST(PrintLines, EmptyPageDoesNothingMissingLayoutIsAnError) {
  int shown = 0;
  PrintPreviewFn count = [&](QWidget*, const PrintJob&) { ++shown; };
  auto missing = ScratchFolder("print") / "none.html";
  // With no lines PrintLines returns before reading the layout, so the missing file does not
  // throw. With one line it reads the layout and throws IoError before any preview.
  PrintLines(nullptr, "t", {}, missing, count);  // the layout is not even read
  EXPECT_EQ(shown, 0);
  EXPECT_THROW(PrintLines(nullptr, "t", {"x"}, missing, count), IoError);
  EXPECT_EQ(shown, 0);
}

TEST(PrintLines, ShippedLayoutMakesAPdf) {
  PrintJob job;
  PrintLines(nullptr, "/o/T-PELORIN.xml", {"<a>\t1</a>", "Čćž"},
             ShippedFile(kPrintLayoutFileName),
             [&](QWidget*, const PrintJob& j) { job = j; });
  EXPECT_TRUE(job.html.contains("/o/T-PELORIN.xml"));
  // The tab has become two spaces and the markup is escaped.
  EXPECT_TRUE(job.html.contains("&lt;a&gt;  1&lt;/a&gt;\nČćž"));
  EXPECT_FALSE(job.html.contains("{{"));
  EXPECT_FALSE(job.landscape);
  EXPECT_DOUBLE_EQ(job.margin_mm, 12.0);

  auto pdf = ScratchFolder("pdf") / "page.pdf";
  WritePrintPdf(job, QString::fromStdString(pdf.string()));
  std::string bytes = ReadFileBytes(pdf);
  // Only the PDF header bytes are checked.
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
}

TEST(PrintLines, LayoutSettingsAreRead) {
  auto layout = ScratchFolder("layout") / "l.html";
  WriteFileBytes(layout,
                 "<meta name=\"kalvo-orientation\" content=\"Landscape\">"
                 "<meta name=\"kalvo-margin-mm\" content=\"7.5\">{{lines}}");
  PrintJob job;
  PrintLines(nullptr, "", {"x"}, layout, [&](QWidget*, const PrintJob& j) { job = j; });
  EXPECT_TRUE(job.landscape);
  EXPECT_DOUBLE_EQ(job.margin_mm, 7.5);
}

TEST(PrintLines, WindowPagesPrintTheirLinesUnderTheirPaths) {
  WindowFixture f;
  auto& w = *f.window;
  std::vector<PrintJob> jobs;
  // Replaces the real preview, so each job lands in jobs instead.
  w.SetPrintPreview([&](QWidget*, const PrintJob& j) { jobs.push_back(j); });
  w.PrintXmlClick();  // empty XML page: nothing
  EXPECT_TRUE(jobs.empty());
  w.AddLogLine("linija", kLogDarkRed);
  w.PrintLogClick();  // before a run the path box is empty: no title
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].html.contains(">linija</div>"));
  EXPECT_TRUE(jobs[0].pdf_path.isEmpty());  // no file yet, nothing to name it after
  w.AppendXmlLines({"<x/>"});
  w.ShowPaths("", "", "/o/T.xml");
  w.PrintXmlClick();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[1].html.contains("/o/T.xml"));
  EXPECT_TRUE(jobs[1].html.contains("&lt;x/&gt;"));

  // After a run: the heading names the report, and the PDF goes beside the run log.
  f.dialogs.answers = {QString("/d/fin.xls"), QString("/d/dod.xls"), QString("/o/T.xml")};
  // The fake run reports paths as a real run would; the PDF name below is then derived from the
  // log path, with /l/T-PELORIN.txt giving /l/T-PELORIN.pdf.
  f.backend->run_body = [&](const RunRequest&) {
    w.ShowPaths("/l/T-PELORIN.txt", "/l/T-PELORINdetaljno.txt", "/o/T-PELORIN.xml");
  };
  // Index 1 and 2024 appear in the heading as "Tromjesecje 2 (01.01.-30.06.) · 2024".
  w.findChild<QComboBox*>("period_box")->setCurrentIndex(1);
  w.findChild<QSpinBox*>("year_box")->setValue(2024);
  w.QuarterlyReportClick();
  w.PrintXmlClick();
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_TRUE(jobs[2].html.contains(
      "Tromjesečni izvještaj · Tromjesecje 2 (01.01.-30.06.) · 2024 · šifra ustanove 12345"))
      << jobs[2].html.toStdString();
  EXPECT_EQ(jobs[2].pdf_path, "/l/T-PELORIN.pdf");
}

TEST(Help, ShippedHelpTextAndMissingFile) {
  TFormHelp help(nullptr, ShippedFile(kHelpFileName));
  EXPECT_EQ(help.windowTitle(), "Pomoć");
  EXPECT_EQ(help.size(), QSize(718, 550));
  QString text = help.View()->toPlainText();
  EXPECT_TRUE(text.contains("Tromjesecni izvještaj"));
  EXPECT_TRUE(text.contains("crven"));
  EXPECT_TRUE(help.View()->isReadOnly());
  // A missing help file throws at construction.
  EXPECT_THROW(TFormHelp(nullptr, ScratchFolder("help") / "none.html"), IoError);
}

TEST(Gradient, RowColours) {
  // For a height of 121 the last row is 120. The expected values run from (208, 215, 229) at row 0
  // to (2, 2, 129) at row 120, with row 60 halfway between: 208 - 103 = 105 for red.
  EXPECT_EQ(GradientRowColor(kHeaderTopColor, kHeaderBottomColor, 121, 0), QColor(208, 215, 229));
  EXPECT_EQ(GradientRowColor(kHeaderTopColor, kHeaderBottomColor, 121, 1), QColor(207, 214, 229));
  EXPECT_EQ(GradientRowColor(kHeaderTopColor, kHeaderBottomColor, 121, 60),
            QColor(105, 109, 179));
  EXPECT_EQ(GradientRowColor(kHeaderTopColor, kHeaderBottomColor, 121, 120), QColor(2, 2, 129));
}

TEST(Gradient, PaintedRows) {
  struct Case {
    int height;
    std::vector<std::pair<int, QColor>> rows;  // row -> colour
  };
  // The image is pre-filled with this colour, so any pixel still showing it was not painted.
  const QColor sentinel(1, 2, 3);
  const Case cases[] = {
      {121, {{0, {208, 215, 229}}, {1, {207, 214, 229}}, {60, {105, 109, 179}},
             {120, {2, 2, 129}}, {121, sentinel}}},
      {1, {{0, {208, 215, 229}}, {1, sentinel}}},
      {0, {{0, sentinel}}},
  };
  for (const Case& c : cases) {
    // 130 rows, so row 121, just below the tallest case, is inside the image and can be checked as
    // untouched.
    QImage image(30, 130, QImage::Format_RGB32);
    image.fill(sentinel);
    {
      QPainter painter(&image);
      // The rect covers columns 5 to 24. Column 25 (its right edge) and column 4 must stay the
      // sentinel.
      DrawVerticalGradient(painter, QRect(5, 0, 20, c.height), kHeaderTopColor,
                           kHeaderBottomColor);
    }
    for (const auto& [row, colour] : c.rows) {
      EXPECT_EQ(QColor(image.pixel(5, row)), colour) << c.height << " row " << row;
      EXPECT_EQ(QColor(image.pixel(24, row)), colour) << c.height << " row " << row;
      EXPECT_EQ(QColor(image.pixel(25, row)), sentinel) << "right edge excluded";
      EXPECT_EQ(QColor(image.pixel(4, row)), sentinel);
    }
  }
}

TEST(Gradient, HeaderPanelPaintsIt) {
  WindowFixture f;
  auto* header = f.window->findChild<QWidget*>("header");
  ASSERT_NE(header, nullptr);
  // At this width the header's controls fit in one row, which gives the header its 121-pixel
  // height and the gradient rows tested above.
  f.window->resize(1200, 600);  // wide enough for one row of controls
  f.window->show();
  QApplication::processEvents();
  EXPECT_EQ(header->height(), 121);
  QImage image = header->grab().toImage();
  EXPECT_EQ(QColor(image.pixel(2, 0)), QColor(208, 215, 229));
  EXPECT_EQ(QColor(image.pixel(2, 120)), QColor(2, 2, 129));
}

}  // namespace
}  // namespace kalvo
