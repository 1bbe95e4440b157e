// TFormXmlExport: building the window's controls (layout, captions, colours, fonts).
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
#include "app/gui/form_xml_export.h"
#include "app/gui/header_panel.h"
#include "app/gui/log_view.h"
#include "app/gui/xml_view.h"

namespace kalvo {
namespace {

// Navy is the window background, teal is the path strips above the text views, and the light
// violet is the background of text fields and views.
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kViewBackground(217, 217, 255);

// The colour behind a container (its children keep their own field colours).
void SetBackground(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  // Without auto-fill, a plain QWidget does not paint its Window colour, and its parent's
  // background would show through.
  widget->setAutoFillBackground(true);
}

// The colour of a text field or view.
void SetFieldColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  // Text fields and views paint their background from the Base role, not the Window role.
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  // WindowText colours labels and Text colours the text of edits and views, so setting both covers
  // either kind of widget.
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
  // Each report button is a fixed 150×95 tool button with a 40-pixel standard icon above a bold
  // caption.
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

void TFormXmlExport::BuildLayout() {
  setObjectName(QStringLiteral("FormXmlExport"));
  setMinimumSize(640, 480);
  // The window font is inherited by every child that does not set its own font.
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  SetBackground(this, kNavy);

  auto* central = new QWidget(this);
  SetBackground(central, kNavy);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setCentralWidget(central);

  // The header must be built before the connections at the end, because BuildHeader creates btnT_,
  // btnG_, btnHelp_ and btnSettings_.
  header_ = new HeaderPanel(central);
  header_->setObjectName(QStringLiteral("PaintBox1"));
  BuildHeader(header_);
  layout->addWidget(header_);

  PageControl1_ = new QTabWidget(central);
  PageControl1_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(PageControl1_, 1);

  // The log view is created under the tab widget first. BuildTextPage then reparents it into its
  // own page.
  RxRichEdit1_ = new LogView(PageControl1_);
  RxRichEdit1_->setObjectName(QStringLiteral("RxRichEdit1"));
  // BuildTextPage writes the created path box, Print button and Copy button through these
  // pointers. The tabs end up in this order: generation log, report, XML, Debug.
  PageControl1_->addTab(BuildTextPage(&edt1_, &btnPrint1_, &btnCopy1_, RxRichEdit1_,
                                      QStringLiteral("1")),
                        QStringLiteral("Generiranje izvještaja"));

  Memo2_ = new QPlainTextEdit(PageControl1_);
  Memo2_->setObjectName(QStringLiteral("Memo2"));
  Memo2_->setReadOnly(true);
  Memo2_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // There is no wrapping, and the vertical scroll bar is always shown, so the report keeps its
  // column layout.
  Memo2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PageControl1_->addTab(BuildTextPage(&edt2_, &btnPrint2_, &btnCopy2_, Memo2_,
                                      QStringLiteral("2")),
                        QStringLiteral("Izvještaj"));

  SynMemo1_ = new XmlView(PageControl1_);
  SynMemo1_->setObjectName(QStringLiteral("SynMemo1"));
  QFont mono(QStringLiteral("Lucida Console"), 8);
  // The families are tried in order, so the first installed monospace font is used, and the
  // Monospace style hint is the last resort.
  mono.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                    QStringLiteral("Liberation Mono"), QStringLiteral("Monospace")});
  mono.setStyleHint(QFont::Monospace);
  SynMemo1_->setFont(mono);
  // The XML page is passed nullptr for Copy, so it gets only a Print button, and no copy button
  // exists to connect for it.
  PageControl1_->addTab(BuildTextPage(&edt3_, &btnPrint3_, nullptr, SynMemo1_,
                                      QStringLiteral("3")),
                        QStringLiteral("Izvještaj - XML"));

  // backend_ is dereferenced here, so it must already be set when BuildLayout runs. Each DebugPage
  // request is built by MakeRequest with "T", and its handlers are run through Guarded.
  debug_page_ = new DebugPage(
      PageControl1_, *this, *backend_,
      [this] { return MakeRequest(QStringLiteral("T")); },
      [this](const std::function<void()>& body) { Guarded(body); });
  debug_page_->setObjectName(QStringLiteral("TabSheet4"));
  SetBackground(debug_page_, kNavy);
  PageControl1_->addTab(debug_page_, QStringLiteral("Debug"));

  auto* bottom = new QHBoxLayout();
  bottom->setContentsMargins(4, 2, 0, 2);
  lblBottom_ = new QLabel(QStringLiteral("Kalvo"), central);
  lblBottom_->setObjectName(QStringLiteral("lblBottom"));
  SetTextColor(lblBottom_, Qt::white);
  lblBottom_->setMinimumWidth(120);
  ProgressBar1_ = new QProgressBar(central);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->setRange(0, 100);
  ProgressBar1_->setValue(0);
  ProgressBar1_->setTextVisible(false);
  ProgressBar1_->setFixedHeight(16);
  bottom->addWidget(lblBottom_);
  bottom->addWidget(ProgressBar1_, 1);
  layout->addLayout(bottom);

  status_panel_ = new QLabel(this);
  status_panel_->setObjectName(QStringLiteral("StatusBar1Panel"));
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(status_panel_, 1);
  statusBar()->setSizeGripEnabled(true);
  statusBar()->setAutoFillBackground(true);
  QPalette status_palette = statusBar()->palette();
  // The status bar takes the palette's Button colour as its Window colour, so it does not show the
  // navy set on the window above it.
  status_palette.setColor(QPalette::Window, palette().color(QPalette::Button));
  statusBar()->setPalette(status_palette);
  SetTextColor(status_panel_, Qt::black);

  // Each button handler is wrapped in Guarded, the same wrapper the debug page receives as its
  // guard.
  connect(btnT_, &QToolButton::clicked, this, [this] { Guarded([this] { btnTClick(); }); });
  connect(btnG_, &QToolButton::clicked, this, [this] { Guarded([this] { btnGClick(); }); });
  connect(btnHelp_, &QToolButton::clicked, this, [this] { Guarded([this] { btnHelpClick(); }); });
  connect(btnSettings_, &QToolButton::clicked, this,
          [this] { Guarded([this] { btnSettingsClick(); }); });
  connect(btnPrint1_, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnPrint1Click(); }); });
  connect(btnPrint2_, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnPrint2Click(); }); });
  connect(btnPrint3_, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnPrint3Click(); }); });
  connect(btnCopy1_, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnCopy1Click(); }); });
  connect(btnCopy2_, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnCopy2Click(); }); });
}

void TFormXmlExport::BuildHeader(QWidget* header) {
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(10);

  // The grid holds the period on row 0 and the year on row 1, with the hint on row 2 spanning both
  // columns.
  auto* choosers = new QGridLayout();
  choosers->setVerticalSpacing(4);
  auto* period_label = new QLabel(QStringLiteral("Period"), header);
  period_label->setObjectName(QStringLiteral("lblPeriod"));
  auto* year_label = new QLabel(QStringLiteral("Godina"), header);
  year_label->setObjectName(QStringLiteral("lblGodina"));
  auto* hint = new QLabel(QStringLiteral("(kod godišnjeg izvještaja nije potrebno odabrati period)"),
                          header);
  hint->setObjectName(QStringLiteral("lblHint"));
  for (QLabel* label : {period_label, year_label, hint}) SetTextColor(label, Qt::yellow);
  period_label->setFont(Bold(period_label->font()));
  year_label->setFont(Bold(year_label->font()));

  cmbPeriod_ = new QComboBox(header);
  cmbPeriod_->setObjectName(QStringLiteral("cmbPeriod"));
  // The four periods are cumulative from 01.01., and the first one is selected at start.
  cmbPeriod_->addItems({QStringLiteral("Tromjesecje 1 (01.01.-31.03.)"),
                        QStringLiteral("Tromjesecje 2 (01.01.-30.06.)"),
                        QStringLiteral("Tromjesecje 3 (01.01.-30.09.)"),
                        QStringLiteral("Tromjesecje 4 (01.01.-31.12.)")});
  cmbPeriod_->setCurrentIndex(0);
  cmbPeriod_->setMinimumWidth(200);
  spnGodina_ = new QSpinBox(header);
  spnGodina_->setObjectName(QStringLiteral("spnGodina"));
  // QSpinBox starts at 0, so setRange clamps its value to 2000 until another year is set.
  spnGodina_->setRange(2000, 2050);
  spnGodina_->setMaximumWidth(80);

  choosers->addWidget(period_label, 0, 0);
  choosers->addWidget(cmbPeriod_, 0, 1);
  choosers->addWidget(year_label, 1, 0);
  choosers->addWidget(spnGodina_, 1, 1, Qt::AlignLeft);
  choosers->addWidget(hint, 2, 0, 1, 2);
  row->addLayout(choosers);
  row->addSpacing(20);

  btnT_ = ReportButton(QStringLiteral("Tromjesecni izvještaj"), QStringLiteral("btnT"),
                       QStyle::SP_FileDialogDetailedView, header);
  btnG_ = ReportButton(QStringLiteral("Godišnji izvještaj"), QStringLiteral("btnG"),
                       QStyle::SP_FileDialogContentsView, header);
  btnHelp_ = ReportButton(QStringLiteral("Pomoc"), QStringLiteral("btnHelp"),
                          QStyle::SP_DialogHelpButton, header);
  row->addWidget(btnT_);
  row->addWidget(btnG_);
  row->addWidget(btnHelp_);

  btnSettings_ = new QToolButton(header);
  btnSettings_->setObjectName(QStringLiteral("btnSettings"));
  btnSettings_->setText(QStringLiteral("Postavke"));
  btnSettings_->setToolTip(QStringLiteral("Naziv tvrtke, šifra ustanove i paket postavki"));
  // The settings button sits at the bottom of the header row, and the stretch after it pushes the
  // EUR label to the right edge.
  row->addWidget(btnSettings_, 0, Qt::AlignBottom);
  row->addStretch(1);

  auto* eur = new QLabel(QStringLiteral("EUR"), header);
  eur->setObjectName(QStringLiteral("lblEUR"));
  QFont eur_font(QStringLiteral("Arial"));
  eur_font.setPixelSize(32);
  eur_font.setBold(true);
  eur->setFont(eur_font);
  SetTextColor(eur, QColor(128, 0, 0));
  row->addWidget(eur, 0, Qt::AlignRight | Qt::AlignVCenter);
}

// path and print must point to valid slots, while copy may be nullptr, in which case no Copy
// button is made. Each created widget is named with `number` appended, for example "edt1",
// "btnPrint1" and "btnCopy1".
QWidget* TFormXmlExport::BuildTextPage(QLineEdit** path, QPushButton** print, QPushButton** copy,
                                       QWidget* view, const QString& number) {
  auto* page = new QWidget(PageControl1_);
  page->setObjectName(QStringLiteral("TabSheet") + number);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* strip = new QWidget(page);
  strip->setObjectName(QStringLiteral("pnlStrip") + number);
  // The strip is fixed at 25 pixels high, which fits its 21-pixel buttons plus the 2-pixel top and
  // bottom margins.
  strip->setFixedHeight(25);
  SetBackground(strip, kTeal);
  auto* strip_layout = new QHBoxLayout(strip);
  strip_layout->setContentsMargins(2, 2, 2, 2);
  strip_layout->setSpacing(2);
  *path = new QLineEdit(strip);
  (*path)->setObjectName(QStringLiteral("edt") + number);
  (*path)->setReadOnly(true);
  (*path)->setFrame(false);
  SetFieldColor(*path, kViewBackground);
  strip_layout->addWidget(*path, 1);
  *print = new QPushButton(QStringLiteral("Print"), strip);
  (*print)->setObjectName(QStringLiteral("btnPrint") + number);
  (*print)->setFixedSize(60, 21);
  strip_layout->addWidget(*print);
  if (copy != nullptr) {
    *copy = new QPushButton(QStringLiteral("Copy"), strip);
    (*copy)->setObjectName(QStringLiteral("btnCopy") + number);
    (*copy)->setFixedSize(60, 21);
    strip_layout->addWidget(*copy);
  }
  layout->addWidget(strip);

  // The view is reparented into the page and gets stretch 1, so it fills the height left under the
  // strip.
  view->setParent(page);
  SetFieldColor(view, kViewBackground);
  SetTextColor(view, Qt::black);
  layout->addWidget(view, 1);
  return page;
}

}  // namespace kalvo
