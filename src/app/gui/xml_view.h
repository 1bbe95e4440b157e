// The XML page's view: plain text with XML highlighting and line numbers in a gutter.
#ifndef KALVO_APP_GUI_XML_VIEW_H_
#define KALVO_APP_GUI_XML_VIEW_H_

#include <QPlainTextEdit>
#include <QStringList>
#include <QSyntaxHighlighter>

namespace kalvo {

// Colours tags, attribute names, attribute values, comments and processing instructions.
class XmlHighlighter : public QSyntaxHighlighter {
 public:
  explicit XmlHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;
};

class XmlView : public QPlainTextEdit {
 public:
  explicit XmlView(QWidget* parent = nullptr);

  // Width of the line-number gutter for the current number of lines.
  int GutterWidth() const;
  // The text's lines (no lines when the view is empty).
  QStringList Lines() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Gutter;
  void PaintGutter(QPaintEvent* event);
  void UpdateGutterWidth();
  void UpdateGutter(const QRect& rect, int dy);

  Gutter* gutter_;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_XML_VIEW_H_
