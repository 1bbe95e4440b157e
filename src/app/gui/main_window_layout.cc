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
#include "app/gui/xml_view.h"

namespace kalvo {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kViewBackground(217, 217, 255);

// The colour behind a container (its children keep their own field colours).
void SetBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// The colour of a text field or view.
void SetFieldColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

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

void MainWindow::BuildLayout() {
  setObjectName(QStringLiteral("main_window"));
  setMinimumSize(640, 480);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  SetBackground(this, kNavy);

  auto* central = new QWidget(this);
  SetBackground(central, kNavy);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(central);

  header_ = new HeaderPanel(central);
  header_->setObjectName(QStringLiteral("header"));
  BuildHeader(header_);
  layout->addWidget(header_);
  BuildPages(central, layout);
  BuildProgressRow(central, layout);
  BuildStatusBar();
  ConnectButtons();
}

void MainWindow::BuildPages(QWidget* central, QVBoxLayout* layout) {
  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("pages"));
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
  report_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pages_->addTab(BuildTextPage(&report_path_box_, &print_report_button_, &copy_report_button_,
                               report_view_, QStringLiteral("report")),
                 QStringLiteral("Izvještaj"));

  xml_view_ = new XmlView(pages_);
  xml_view_->setObjectName(QStringLiteral("xml_view"));
  QFont mono(QStringLiteral("Lucida Console"), 8);
  mono.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
  mono.setStyleHint(QFont::Monospace);
  xml_view_->setFont(mono);
  pages_->addTab(BuildTextPage(&xml_path_box_, &print_xml_button_, nullptr, xml_view_,
                               QStringLiteral("xml")),
                 QStringLiteral("Izvještaj - XML"));

  debug_page_ = new DebugPage(
      pages_, *this, *backend_,
      [this] { return MakeRequest(QStringLiteral("T")); },
      [this](const std::function<void()>& body) { Guarded(body); });
  debug_page_->setObjectName(QStringLiteral("debug_page"));
  SetBackground(debug_page_, kNavy);
  pages_->addTab(debug_page_, QStringLiteral("Debug"));
  BuildFindingsPage();
}

void MainWindow::BuildProgressRow(QWidget* central, QVBoxLayout* layout) {
  auto* bottom = new QHBoxLayout();
  bottom->setContentsMargins(4, 2, 0, 2);
  bottom_label_ = new QLabel(QStringLiteral("Kalvo"), central);
  bottom_label_->setObjectName(QStringLiteral("bottom_label"));
  SetTextColor(bottom_label_, Qt::white);
  bottom_label_->setMinimumWidth(120);
  progress_bar_ = new QProgressBar(central);
  progress_bar_->setObjectName(QStringLiteral("progress_bar"));
  progress_bar_->setRange(0, 100);
  progress_bar_->setValue(0);
  progress_bar_->setTextVisible(false);
  progress_bar_->setFixedHeight(16);
  bottom->addWidget(bottom_label_);
  bottom->addWidget(progress_bar_, 1);
  layout->addLayout(bottom);
}

void MainWindow::BuildStatusBar() {
  status_panel_ = new QLabel(this);
  status_panel_->setObjectName(QStringLiteral("status_panel"));
  statusBar()->setObjectName(QStringLiteral("status_bar"));
  statusBar()->addWidget(status_panel_, 1);
  statusBar()->setSizeGripEnabled(true);
  statusBar()->setAutoFillBackground(true);
  QPalette status_palette = statusBar()->palette();
  status_palette.setColor(QPalette::Window, palette().color(QPalette::Button));
  statusBar()->setPalette(status_palette);
  SetTextColor(status_panel_, Qt::black);
}

void MainWindow::ConnectButtons() {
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
}

void MainWindow::BuildHeader(QWidget* header) {
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(10);

  auto* choosers = new QGridLayout();
  choosers->setVerticalSpacing(4);
  auto* period_label = new QLabel(QStringLiteral("Period"), header);
  period_label->setObjectName(QStringLiteral("period_label"));
  auto* year_label = new QLabel(QStringLiteral("Godina"), header);
  year_label->setObjectName(QStringLiteral("year_label"));
  auto* hint = new QLabel(QStringLiteral("(kod godišnjeg izvještaja nije potrebno odabrati period)"),
                          header);
  hint->setObjectName(QStringLiteral("period_hint"));
  for (QLabel* label : {period_label, year_label, hint}) SetTextColor(label, Qt::yellow);
  period_label->setFont(Bold(period_label->font()));
  year_label->setFont(Bold(year_label->font()));

  period_box_ = new QComboBox(header);
  period_box_->setObjectName(QStringLiteral("period_box"));
  period_box_->addItems({QStringLiteral("Tromjesecje 1 (01.01.-31.03.)"),
                        QStringLiteral("Tromjesecje 2 (01.01.-30.06.)"),
                        QStringLiteral("Tromjesecje 3 (01.01.-30.09.)"),
                        QStringLiteral("Tromjesecje 4 (01.01.-31.12.)")});
  period_box_->setCurrentIndex(0);
  period_box_->setMinimumWidth(200);
  year_box_ = new QSpinBox(header);
  year_box_->setObjectName(QStringLiteral("year_box"));
  year_box_->setRange(2000, 2050);
  year_box_->setMaximumWidth(80);

  choosers->addWidget(period_label, 0, 0);
  choosers->addWidget(period_box_, 0, 1);
  choosers->addWidget(year_label, 1, 0);
  choosers->addWidget(year_box_, 1, 1, Qt::AlignLeft);
  choosers->addWidget(hint, 2, 0, 1, 2);
  row->addLayout(choosers);
  row->addSpacing(20);

  quarterly_button_ = ReportButton(QStringLiteral("Tromjesecni izvještaj"), QStringLiteral("quarterly_button"),
                       QStyle::SP_FileDialogDetailedView, header);
  annual_button_ = ReportButton(QStringLiteral("Godišnji izvještaj"), QStringLiteral("annual_button"),
                       QStyle::SP_FileDialogContentsView, header);
  help_button_ = ReportButton(QStringLiteral("Pomoc"), QStringLiteral("help_button"),
                          QStyle::SP_DialogHelpButton, header);
  row->addWidget(quarterly_button_);
  row->addWidget(annual_button_);
  row->addWidget(help_button_);

  settings_button_ = new QToolButton(header);
  settings_button_->setObjectName(QStringLiteral("settings_button"));
  settings_button_->setText(QStringLiteral("Postavke"));
  settings_button_->setToolTip(QStringLiteral("Naziv tvrtke, šifra ustanove i paket postavki"));
  row->addWidget(settings_button_, 0, Qt::AlignBottom);
  row->addStretch(1);

  auto* eur = new QLabel(QStringLiteral("EUR"), header);
  eur->setObjectName(QStringLiteral("currency_label"));
  QFont eur_font(QStringLiteral("Arial"));
  eur_font.setPixelSize(32);
  eur_font.setBold(true);
  eur->setFont(eur_font);
  SetTextColor(eur, QColor(128, 0, 0));
  row->addWidget(eur, 0, Qt::AlignRight | Qt::AlignVCenter);
}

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
  strip_layout->addWidget(*print);
  if (copy != nullptr) {
    *copy = new QPushButton(QStringLiteral("Copy"), strip);
    (*copy)->setObjectName(QStringLiteral("copy_") + name + QStringLiteral("_button"));
    (*copy)->setFixedSize(60, 21);
    strip_layout->addWidget(*copy);
  }
  layout->addWidget(strip);

  view->setParent(page);
  SetFieldColor(view, kViewBackground);
  SetTextColor(view, Qt::black);
  layout->addWidget(view, 1);
  return page;
}

}  // namespace kalvo
