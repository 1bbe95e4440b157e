// MainWindow: building the window's controls (layout, captions, colours, fonts).
#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/gui/debug_page.h"
#include "app/gui/main_window.h"
#include "app/gui/header_panel.h"
#include "app/gui/log_view.h"
#include "app/gui/window_size.h"
#include "app/gui/xml_view.h"

namespace kalvo {
namespace {

// Navy fills the window, its central widget and the debug page; teal fills each text page's path
// strip; the light violet shade is the field colour of those strips' path boxes and of the three
// text views.
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kViewBackground(217, 217, 255);

// The colour behind a container (its children keep their own field colours).
void SetBackground(QWidget* widget, const QColor& color) {
  // Sets the Window role, which is what a container paints behind its children; without
  // setAutoFillBackground(true) a child widget does not paint that colour and shows its parent
  // through.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// The colour of a text field or view.
void SetFieldColor(QWidget* widget, const QColor& color) {
  // Base is the role that text inputs and views paint their editing area with, so the widget's own
  // Window background stays as it was.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

// Both roles are set because labels draw with WindowText while line edits and text views draw
// their text with Text, so one function serves both kinds.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

// Lucida Console at 8 points, falling back through the listed families in order; the monospace
// hint and fixed pitch let font matching pick another fixed-width face when none of them is
// installed.
QFont FixedWidthFont() {
  QFont mono(QStringLiteral("Lucida Console"), 8);
  mono.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
  mono.setStyleHint(QFont::Monospace);
  mono.setFixedPitch(true);
  return mono;
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

// Builds one of the large header buttons: a 40×40 icon from the parent's style above bold caption
// text, in a fixed 150×95 box so all three match. The parent must be non-null because its style
// supplies the icon, and it owns the button.
QToolButton* ReportButton(const QString& caption, const QString& name, QStyle::StandardPixmap icon,
                          QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(caption);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setIconSize(QSize(40, 40));
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setFont(Bold(button->font()));
  button->setFixedSize(150, 95);
  return button;
}

}  // namespace

// Builds the whole window in a fixed order: header, pages, progress row, status bar, then the
// button connections. ConnectButtons must come last because it dereferences buttons created by
// BuildHeader, BuildTextPage and BuildProgressRow; calling it earlier would connect null pointers.
void MainWindow::BuildLayout() {
  setObjectName(QStringLiteral("main_window"));
  setMinimumSize(kMinimumWindowSize);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  SetBackground(this, kNavy);

  auto* central = new QWidget(this);
  SetBackground(central, kNavy);
  auto* layout = new QVBoxLayout(central);
  // No margins or spacing, so the header, pages and progress row touch each other and the window's
  // edges.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(central);

  header_ = new HeaderPanel(central);
  header_->setObjectName(QStringLiteral("header"));
  // BuildHeader fills the panel and also measures its one-row width, which HeaderResized later
  // compares against.
  BuildHeader(header_);
  layout->addWidget(header_);
  BuildPages(central, layout);
  BuildProgressRow(central, layout);
  BuildStatusBar();
  ConnectButtons();
}

// Adds the tabs in a fixed order: log (index 0, the one ShowLogPage selects), report, XML, Debug,
// then whatever BuildFindingsPage and BuildComparePage add. Each view is created here and handed
// to BuildTextPage, which reparents it and returns the page holding it.
void MainWindow::BuildPages(QWidget* central, QVBoxLayout* layout) {
  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("pages"));
  // Stretch 1 gives the tabs all the height that the header and the progress row leave.
  layout->addWidget(pages_, 1);

  log_view_ = new LogView(pages_);
  log_view_->setObjectName(QStringLiteral("log_view"));
  pages_->addTab(BuildTextPage(&log_path_box_, &print_log_button_, &copy_log_button_, log_view_,
                               QStringLiteral("log")),
                 QStringLiteral("Generiranje izvještaja"));

  report_view_ = new QPlainTextEdit(pages_);
  report_view_->setObjectName(QStringLiteral("report_view"));
  report_view_->setReadOnly(true);
  report_view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // No wrapping and a permanent vertical bar keep the fixed-width report's columns aligned, and
  // the view's visible width does not change when the bar would otherwise appear.
  report_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  report_view_->setFont(FixedWidthFont());  // the report's columns line up
  pages_->addTab(BuildTextPage(&report_path_box_, &print_report_button_, &copy_report_button_,
                               report_view_, QStringLiteral("report")),
                 QStringLiteral("Izvještaj"));

  xml_view_ = new XmlView(pages_);
  xml_view_->setObjectName(QStringLiteral("xml_view"));
  xml_view_->setFont(FixedWidthFont());
  // The XML page gets no Copy button: nullptr makes BuildTextPage skip it, and ConnectButtons
  // connects no copy handler for this page.
  pages_->addTab(BuildTextPage(&xml_path_box_, &print_xml_button_, nullptr, xml_view_,
                               QStringLiteral("xml")),
                 QStringLiteral("Izvještaj - XML"));

  // The debug page gets the window, the dereferenced backend_ (which must already be set when
  // BuildLayout runs) and two callbacks: one calling MakeRequest with "T", one running a body
  // through Guarded as the button handlers are run.
  debug_page_ = new DebugPage(
      pages_, *this, *backend_,
      [this] { return MakeRequest(QStringLiteral("T")); },
      [this](const std::function<void()>& body) { Guarded(body); });
  debug_page_->setObjectName(QStringLiteral("debug_page"));
  SetBackground(debug_page_, kNavy);
  // A small window scrolls the page instead of squeezing its controls.
  auto* debug_scroll = new QScrollArea(pages_);
  debug_scroll->setObjectName(QStringLiteral("debug_scroll"));
  debug_scroll->setFrameShape(QFrame::NoFrame);
  // widgetResizable lets the page grow to the scroll area's size when there is room, so scroll
  // bars appear only when the area is smaller than the page's minimum.
  debug_scroll->setWidgetResizable(true);
  debug_scroll->setWidget(debug_page_);
  pages_->addTab(debug_scroll, QStringLiteral("Debug"));
  BuildFindingsPage();
  BuildComparePage();
}

// Builds the strip under the pages: a white label, a progress bar taking the free width, and the
// cancel button, appended to the central layout below the tabs.
void MainWindow::BuildProgressRow(QWidget* central, QVBoxLayout* layout) {
  auto* bottom = new QHBoxLayout();
  bottom->setContentsMargins(4, 2, 0, 2);
  bottom_label_ = new QLabel(QStringLiteral("Kalvo"), central);
  bottom_label_->setObjectName(QStringLiteral("bottom_label"));
  SetTextColor(bottom_label_, Qt::white);
  bottom_label_->setMinimumWidth(120);
  progress_bar_ = new QProgressBar(central);
  progress_bar_->setObjectName(QStringLiteral("progress_bar"));
  // Starts at 0 of 100; a run later sets its own maximum through SetProgressMaximum.
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  progress_bar_->setFixedHeight(16);
  cancel_button_ = new QPushButton(QStringLiteral("Prekini"), central);
  cancel_button_->setObjectName(QStringLiteral("cancel_button"));
  cancel_button_->setToolTip(QStringLiteral("Prekida izradu izvještaja (Esc)"));
  // Disabled until a run starts; EnableControls turns it on only while a run is going and no
  // cancel has been asked for.
  cancel_button_->setEnabled(false);
  bottom->addWidget(bottom_label_);
  bottom->addWidget(progress_bar_, 1);
  bottom->addWidget(cancel_button_);
  layout->addLayout(bottom);
}

void MainWindow::BuildStatusBar() {
  status_panel_ = new QLabel(this);
  status_panel_->setObjectName(QStringLiteral("status_panel"));
  statusBar()->setObjectName(QStringLiteral("status_bar"));
  // A long status is cut at the window's edge rather than widening the window past the screen.
  status_panel_->setMinimumWidth(1);
  statusBar()->addWidget(status_panel_, 1);
  statusBar()->setSizeGripEnabled(true);
  statusBar()->setAutoFillBackground(true);
  QPalette status_palette = statusBar()->palette();
  // The status bar would otherwise inherit the window's navy Window colour; it takes the palette's
  // Button colour instead, and the panel's text is set black to be read against it.
  status_palette.setColor(QPalette::Window, palette().color(QPalette::Button));
  statusBar()->setPalette(status_palette);
  SetTextColor(status_panel_, Qt::black);
  BuildOpenMenu();
}

void MainWindow::ConnectButtons() {
  // Each button's clicked signal runs its member handler inside Guarded, so every handler goes
  // through the same wrapper; the member-pointer parameter lets one lambda serve all nine buttons.
  auto on = [this](auto* button, void (MainWindow::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  on(quarterly_button_, &MainWindow::QuarterlyReportClick);
  on(annual_button_, &MainWindow::AnnualReportClick);
  on(help_button_, &MainWindow::HelpClick);
  on(settings_button_, &MainWindow::SettingsClick);
  on(print_log_button_, &MainWindow::PrintLogClick);
  on(print_report_button_, &MainWindow::PrintReportClick);
  on(print_xml_button_, &MainWindow::PrintXmlClick);
  on(copy_log_button_, &MainWindow::CopyLogClick);
  on(copy_report_button_, &MainWindow::CopyReportClick);
  // Cancel is connected directly, without Guarded around CancelRun.
  connect(cancel_button_, &QAbstractButton::clicked, this, [this] { CancelRun(); });
  ConnectKeys();
}

// Builds the header's three blocks (choosers, report buttons, currency label), then measures how
// wide the header must be in one row and in two.
void MainWindow::BuildHeader(QWidget* header) {
  header_grid_ = new QGridLayout(header);
  header_grid_->setContentsMargins(12, 6, 12, 6);
  header_grid_->setHorizontalSpacing(20);
  header_grid_->setVerticalSpacing(6);

  // Period, year and the hint.
  choosers_block_ = new QWidget(header);
  choosers_block_->setObjectName(QStringLiteral("choosers"));
  auto* choosers = new QGridLayout(choosers_block_);
  choosers->setContentsMargins(0, 0, 0, 0);
  choosers->setVerticalSpacing(4);
  auto* period_label = new QLabel(QStringLiteral("Period"), choosers_block_);
  period_label->setObjectName(QStringLiteral("period_label"));
  auto* year_label = new QLabel(QStringLiteral("Godina"), choosers_block_);
  year_label->setObjectName(QStringLiteral("year_label"));
  auto* hint = new QLabel(QStringLiteral("(kod godišnjeg izvještaja nije potrebno odabrati period)"),
                          choosers_block_);
  hint->setObjectName(QStringLiteral("period_hint"));
  hint->setWordWrap(true);  // two lines rather than a cut when the window is narrow
  for (QLabel* label : {period_label, year_label, hint}) SetTextColor(label, Qt::yellow);
  period_label->setFont(Bold(period_label->font()));
  year_label->setFont(Bold(year_label->font()));

  period_box_ = new QComboBox(choosers_block_);
  period_box_->setObjectName(QStringLiteral("period_box"));
  period_box_->addItems({QStringLiteral("Tromjesecje 1 (01.01.-31.03.)"),
                        QStringLiteral("Tromjesecje 2 (01.01.-30.06.)"),
                        QStringLiteral("Tromjesecje 3 (01.01.-30.09.)"),
                        QStringLiteral("Tromjesecje 4 (01.01.-31.12.)")});
  period_box_->setCurrentIndex(0);
  // AdjustToContents sizes the box to its longest period text.
  period_box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  year_box_ = new QSpinBox(choosers_block_);
  year_box_->setObjectName(QStringLiteral("year_box"));
  // Years outside 2000–2050 cannot be chosen in the spin box.
  year_box_->setRange(2000, 2050);
  // As wide as its longest year needs (never cut to "202").
  year_box_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  period_label->setBuddy(period_box_);
  year_label->setBuddy(year_box_);

  choosers->addWidget(period_label, 0, 0);
  choosers->addWidget(period_box_, 0, 1, Qt::AlignLeft);
  choosers->addWidget(year_label, 1, 0);
  choosers->addWidget(year_box_, 1, 1, Qt::AlignLeft);
  choosers->addWidget(hint, 2, 0, 1, 2);
  // The hint wraps within the width of the period row instead of widening the block.
  choosers_block_->setMaximumWidth(choosers->minimumSize().width() + 40);
  // Fixed horizontally, so the block keeps its width instead of taking the header's free space.
  // With a period row 200 pixels wide the block may be at most 240, and the hint wraps within
  // that.
  choosers_block_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

  // The report buttons and "Postavke".
  buttons_block_ = new QWidget(header);
  buttons_block_->setObjectName(QStringLiteral("report_buttons"));
  auto* buttons = new QHBoxLayout(buttons_block_);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(10);
  quarterly_button_ = ReportButton(QStringLiteral("Tromjesecni izvještaj"), QStringLiteral("quarterly_button"),
                       QStyle::SP_FileDialogDetailedView, buttons_block_);
  annual_button_ = ReportButton(QStringLiteral("Godišnji izvještaj"), QStringLiteral("annual_button"),
                       QStyle::SP_FileDialogContentsView, buttons_block_);
  help_button_ = ReportButton(QStringLiteral("Pomoc"), QStringLiteral("help_button"),
                          QStyle::SP_DialogHelpButton, buttons_block_);
  buttons->addWidget(quarterly_button_);
  buttons->addWidget(annual_button_);
  buttons->addWidget(help_button_);
  settings_button_ = new QToolButton(buttons_block_);
  settings_button_->setObjectName(QStringLiteral("settings_button"));
  settings_button_->setText(QStringLiteral("Postavke"));
  settings_button_->setToolTip(QStringLiteral("Naziv tvrtke, šifra ustanove i paket postavki"));
  // Aligned to the bottom so the smaller Postavke button lines up with the lower edge of the
  // 95-pixel-high report buttons.
  buttons->addWidget(settings_button_, 0, Qt::AlignBottom);
  buttons_block_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  currency_label_ = new QLabel(QStringLiteral("EUR"), header);
  currency_label_->setObjectName(QStringLiteral("currency_label"));
  // A 32-pixel bold Arial label in dark red; a pixel size keeps it the same height whatever the
  // screen's dots per inch.
  QFont eur_font(QStringLiteral("Arial"));
  eur_font.setPixelSize(32);
  eur_font.setBold(true);
  currency_label_->setFont(eur_font);
  SetTextColor(currency_label_, QColor(128, 0, 0));
  currency_label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  // Measures both arrangements: one_row_width_ is the grid's minimum width with everything in one
  // row, while the header's minimum width is the narrower two-row minimum, so the window can
  // shrink below one row. The header ends in one row.
  ArrangeHeader(true);
  one_row_width_ = header_grid_->minimumSize().width();
  ArrangeHeader(false);
  // The window may become narrower than one row needs: the header then takes two rows.
  header->setMinimumWidth(header_grid_->minimumSize().width());
  ArrangeHeader(true);
}

// Rebuilds the grid each time: the three blocks are removed and stretches reset before placing
// them again, so repeated calls never leave a block in two cells. The choosers always sit at row 0
// column 0 and the currency label at row 0 column 3; only the buttons move, beside the choosers or
// across row 1. Column 2's stretch pushes the currency label to the right edge.
void MainWindow::ArrangeHeader(bool one_row) {
  header_one_row_ = one_row;
  for (QWidget* block : {choosers_block_, buttons_block_, static_cast<QWidget*>(currency_label_)}) {
    header_grid_->removeWidget(block);
  }
  for (int column = 0; column < 4; ++column) header_grid_->setColumnStretch(column, 0);
  header_grid_->addWidget(choosers_block_, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
  if (one_row) {
    header_grid_->addWidget(buttons_block_, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    header_grid_->setColumnStretch(2, 1);
  } else {
    header_grid_->addWidget(buttons_block_, 1, 0, 1, 4, Qt::AlignLeft | Qt::AlignVCenter);
    header_grid_->setColumnStretch(2, 1);
  }
  header_grid_->addWidget(currency_label_, 0, 3, Qt::AlignRight | Qt::AlignVCenter);
  // Marks the grid's cached sizes stale, so minimumSize() read right after, as BuildHeader does,
  // reflects the new arrangement.
  header_grid_->invalidate();
}

// Relies on one_row_width_ from BuildHeader. With one_row_width_ at 900, a width of 899 switches
// to two rows and 900 back to one; ArrangeHeader runs only when that choice changes.
void MainWindow::HeaderResized(int width) {
  // The width alone decides, so the choice cannot swing back and forth.
  const bool one_row = width >= one_row_width_;
  if (one_row != header_one_row_) ArrangeHeader(one_row);
}

// Builds one text page: a 25-pixel teal strip with the read-only path box, Print and optional
// Copy, above the view. The created path box and buttons are written through the out-pointers into
// the window's members; copy may be nullptr for no Copy button. With name "log" the objects are
// named log_page, log_strip, log_path_box, print_log_button and copy_log_button.
QWidget* MainWindow::BuildTextPage(QLineEdit** path, QPushButton** print, QPushButton** copy,
                                   QWidget* view, const QString& name) {
  auto* page = new QWidget(pages_);
  page->setObjectName(name + QStringLiteral("_page"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* strip = new QWidget(page);
  strip->setObjectName(name + QStringLiteral("_strip"));
  strip->setFixedHeight(25);
  SetBackground(strip, kTeal);
  auto* strip_layout = new QHBoxLayout(strip);
  strip_layout->setContentsMargins(2, 2, 2, 2);
  strip_layout->setSpacing(2);
  *path = new QLineEdit(strip);
  (*path)->setObjectName(name + QStringLiteral("_path_box"));
  (*path)->setReadOnly(true);
  (*path)->setFrame(false);
  SetFieldColor(*path, kViewBackground);
  strip_layout->addWidget(*path, 1);
  *print = new QPushButton(QStringLiteral("Print"), strip);
  (*print)->setObjectName(QStringLiteral("print_") + name + QStringLiteral("_button"));
  (*print)->setFixedSize(60, 21);
  // The 21-pixel buttons exactly fill the 25-pixel strip less its 2-pixel top and bottom margins.
  strip_layout->addWidget(*print);
  if (copy != nullptr) {
    *copy = new QPushButton(QStringLiteral("Copy"), strip);
    (*copy)->setObjectName(QStringLiteral("copy_") + name + QStringLiteral("_button"));
    (*copy)->setFixedSize(60, 21);
    strip_layout->addWidget(*copy);
  }
  layout->addWidget(strip);

  // The view was created with pages_ as parent; moving it into the page puts it under the strip,
  // stretched to the page's remaining height.
  view->setParent(page);
  SetFieldColor(view, kViewBackground);
  SetTextColor(view, Qt::black);
  layout->addWidget(view, 1);
  return page;
}

}  // namespace kalvo
