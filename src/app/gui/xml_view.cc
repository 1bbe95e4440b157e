/*
 * Shows XML read-only with syntax colours and a line-number gutter. XmlHighlighter colours each
 * text block with regular expressions and carries an open comment to the next block through the
 * block state. XmlView owns a Gutter child widget. It keeps the viewport's left margin as wide as
 * GutterWidth, places the gutter in that margin on resize, and repaints or scrolls the gutter
 * whenever the editor's updateRequest reports a change. The gutter's painting is done by
 * XmlView::PaintGutter.
 */
#include "app/gui/xml_view.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>

namespace kalvo {
namespace {

// These are block-state values. kInComment means the block ends inside an unclosed "<!--" comment.
enum BlockState { kNormal = 0, kInComment = 1 };

QTextCharFormat Format(const QColor& color, bool bold = false, bool italic = false) {
  QTextCharFormat format;
  format.setForeground(color);
  if (bold) format.setFontWeight(QFont::Bold);
  format.setFontItalic(italic);
  return format;
}

}  // namespace

XmlHighlighter::XmlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void XmlHighlighter::highlightBlock(const QString& text) {
  static const QRegularExpression kTag(QStringLiteral("</?[A-Za-z_][\\w:.-]*|/?>|<\\?[\\w:-]*|\\?>"));
  static const QRegularExpression kAttribute(QStringLiteral("([\\w:.-]+)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
  static const QRegularExpression kEntity(QStringLiteral("&[#\\w]+;"));
  const QTextCharFormat tag = Format(QColor(0, 0, 160), true);
  const QTextCharFormat name = Format(QColor(128, 0, 0));
  const QTextCharFormat value = Format(QColor(0, 110, 0));
  const QTextCharFormat entity = Format(QColor(128, 0, 128));
  const QTextCharFormat comment = Format(QColor(110, 110, 110), false, true);

  // The passes run in order, and each later setFormat overwrites the earlier ones. A "/>" inside
  // an attribute value is first coloured as a tag and then recoloured as the value.
  for (auto it = kTag.globalMatch(text); it.hasNext();) {
    auto m = it.next();
    setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), tag);
  }
  for (auto it = kAttribute.globalMatch(text); it.hasNext();) {
    auto m = it.next();
    setFormat(static_cast<int>(m.capturedStart(1)), static_cast<int>(m.capturedLength(1)), name);
    setFormat(static_cast<int>(m.capturedStart(2)), static_cast<int>(m.capturedLength(2)), value);
  }
  for (auto it = kEntity.globalMatch(text); it.hasNext();) {
    auto m = it.next();
    setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), entity);
  }
  // Comments, possibly over several lines, win over everything else.
  setCurrentBlockState(kNormal);
  // A block that follows one ending inside a comment is in that comment from its first character.
  qsizetype start = previousBlockState() == kInComment ? 0 : text.indexOf(QStringLiteral("<!--"));
  while (start >= 0) {
    qsizetype end = text.indexOf(QStringLiteral("-->"), start);
    qsizetype length;
    if (end < 0) {
      setCurrentBlockState(kInComment);
      length = text.size() - start;
    } else {
      // The 3 covers the "-->" itself. For example, in "a<!--b-->c" start is 1 and end is 6, so
      // the length is 8 and covers "<!--b-->".
      length = end - start + 3;
    }
    setFormat(static_cast<int>(start), static_cast<int>(length), comment);
    // The search resumes after the formatted span, so several comments on one line are each
    // coloured. After an unclosed comment the search starts at the text's end and gives -1, which
    // ends the loop.
    start = text.indexOf(QStringLiteral("<!--"), start + length);
  }
}

// The gutter is a plain widget that asks the view for its width and hands its painting back to the
// view.
class XmlView::Gutter : public QWidget {
 public:
  explicit Gutter(XmlView* view) : QWidget(view), view_(view) {}
  QSize sizeHint() const override { return QSize(view_->GutterWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent* event) override { view_->PaintGutter(event); }

 private:
  XmlView* view_;
};

// The gutter is created as a child of the view, so the view deletes it.
XmlView::XmlView(QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // The highlighter is parented to the document, so it is deleted with the document.
  new XmlHighlighter(document());
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this,
          [this](const QRect& rect, int dy) { UpdateGutter(rect, dy); });
  // The margin is reserved before any text arrives.
  UpdateGutterWidth();
}

int XmlView::GutterWidth() const {
  int digits = 1;
  // This counts the digits of the line count, for example 4 for 1234 lines. Room is kept for at
  // least 3 digits, plus 10 pixels.
  for (int max = qMax(1, blockCount()); max >= 10; max /= 10) ++digits;
  return 10 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(digits, 3);
}

QStringList XmlView::Lines() const {
  QString text = toPlainText();
  // Splitting an empty string would give one empty line, so an empty view gives no lines instead.
  if (text.isEmpty()) return {};
  return text.split(QLatin1Char('\n'));
}

void XmlView::UpdateGutterWidth() { setViewportMargins(GutterWidth(), 0, 0, 0); }

void XmlView::UpdateGutter(const QRect& rect, int dy) {
  if (dy != 0) {
    // When the view scrolls, the gutter's pixels are shifted by the same amount. Otherwise only
    // the changed horizontal strip is repainted.
    gutter_->scroll(0, dy);
  } else {
    gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  }
  // A request covering the whole viewport, such as after new text, may come with a new line count,
  // so the margin is recomputed.
  if (rect.contains(viewport()->rect())) UpdateGutterWidth();
}

void XmlView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  QRect area = contentsRect();
  // The gutter fills the margin left of the viewport, over the full height of the contents area.
  gutter_->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
}

void XmlView::PaintGutter(QPaintEvent* event) {
  QPainter painter(gutter_);
  painter.fillRect(event->rect(), QColor(236, 236, 245));
  painter.setPen(QColor(110, 110, 140));
  QTextBlock block = firstVisibleBlock();
  int number = block.blockNumber();
  // Block geometry is in document coordinates. Translating it by contentOffset gives the block's
  // position in the viewport, which matches the gutter's coordinates.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  // The walk stops at the first block below the area being painted. Blocks above the area are
  // stepped over without drawing. Numbers shown are 1-based.
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      painter.drawText(0, top, gutter_->width() - 5, fontMetrics().height(), Qt::AlignRight,
                       QString::number(number + 1));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
    ++number;
  }
}

}  // namespace kalvo
