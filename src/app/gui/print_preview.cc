// The print preview window: the pages of a print job with zoom, print, PDF and close.
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/gui/print_lines.h"

namespace kalvo {
namespace {

// The same margin on all four sides, in millimetres; orientation and margins are set before
// rendering because the document is laid out on the printer's page.
void ApplyPageLayout(QPrinter& printer, const PrintJob& job) {
  printer.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(job.margin_mm, job.margin_mm, job.margin_mm, job.margin_mm),
                         QPageLayout::Millimeter);
}

// Lays the document out on the printer's page and prints it with page numbers.
void RenderJob(const PrintJob& job, QPrinter* printer) {
  QTextDocument document;
  document.setHtml(job.html);
  document.print(printer);
}

}  // namespace

// Writes the PDF at high resolution with the job's layout; it reports no failure, which is why the
// preview checks the written file's size.
void WritePrintPdf(const PrintJob& job, const QString& path) {
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(path);
  ApplyPageLayout(pdf, job);
  RenderJob(job, &pdf);
}

// The printer, the dialog and the job referenced by the lambdas all live until dialog.exec()
// returns, so the by-reference captures stay valid while the window is open.
void ShowPrintPreview(QWidget* parent, const PrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  ApplyPageLayout(printer, job);

  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Pregled ispisa"));
  dialog.resize(900, 700);
  auto* layout = new QVBoxLayout(&dialog);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolbar = new QToolBar(&dialog);
  auto* preview = new QPrintPreviewWidget(&printer, &dialog);
  // The preview renders the job through this each time it needs its pages drawn.
  QObject::connect(preview, &QPrintPreviewWidget::paintRequested,
                   [&job](QPrinter* p) { RenderJob(job, p); });
  layout->addWidget(toolbar);
  layout->addWidget(preview, 1);

  toolbar->addAction(QStringLiteral("Povećaj"), preview, [preview] { preview->zoomIn(); });
  toolbar->addAction(QStringLiteral("Smanji"), preview, [preview] { preview->zoomOut(); });
  toolbar->addAction(QStringLiteral("Cijela stranica"), preview,
                     [preview] { preview->fitInView(); });
  toolbar->addSeparator();
  // Printing uses the preview's printer, so settings chosen in the print dialog are kept for the
  // next print from this window.
  toolbar->addAction(QStringLiteral("Ispis..."), &dialog, [&dialog, &printer, &job] {
    QPrintDialog print_dialog(&printer, &dialog);
    if (print_dialog.exec() == QDialog::Accepted) RenderJob(job, &printer);
  });
  toolbar->addAction(QStringLiteral("PDF..."), &dialog, [&dialog, &job] {
    QString path = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Spremi kao PDF"),
                                                job.pdf_path, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) return;
    // An extension is added when missing, so "izvjestaj" becomes "izvjestaj.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    WritePrintPdf(job, path);
    // A written file larger than zero bytes counts as success, since WritePrintPdf returns nothing
    // to check.
    if (QFileInfo(path).size() > 0) {
      QMessageBox::information(&dialog, QStringLiteral("PDF"),
                               QStringLiteral("PDF je spremljen u datoteku:\n") + path);
    } else {
      QMessageBox::warning(&dialog, QStringLiteral("PDF"),
                           QStringLiteral("PDF se ne može spremiti u datoteku:\n") + path);
    }
  });
  toolbar->addSeparator();
  toolbar->addAction(QStringLiteral("Zatvori"), &dialog, &QDialog::accept);
  dialog.exec();
}

}  // namespace kalvo
