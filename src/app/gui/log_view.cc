/*
 * A read-only, non-wrapping text edit serves as a coloured log in which each line is one text
 * block. line_count_ counts the lines added, so the single empty block of a fresh document is not
 * taken for a line. Adding or appending always inserts at the document end with its own character
 * format and then scrolls to the end.
 */
#include "app/gui/log_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace kalvo {

QColor QColorFromLog(LogColor color) {
  // The low byte is red, the next is green and the third is blue: 0x00FF0000 gives blue 255 with
  // red and green 0.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

LogView::LogView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::NoFrame);
  setUndoRedoEnabled(false);
}

void LogView::ClearLog() {
  clear();
  line_count_ = 0;
}

void LogView::Insert(const QString& text, LogColor color) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setForeground(QColorFromLog(color));
  cursor.insertText(text, format);
}

void LogView::AddLogLine(const QString& text, LogColor color) {
  // A fresh document already holds one empty block, so the first line goes into it and only later
  // lines need a new block.
  if (line_count_ > 0) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
  }
  ++line_count_;
  Insert(text, color);
  ShowEnd();
}

void LogView::AppendLogText(const QString& text, LogColor color) {
  if (line_count_ == 0) return;
  Insert(text, color);
  ShowEnd();
}

QStringList LogView::Lines() const {
  QStringList lines;
  // An empty document still has one block, which would otherwise be returned as an empty line.
  if (line_count_ == 0) return lines;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    lines.push_back(block.text());
  }
  return lines;
}

void LogView::ShowEnd() {
  QTextCursor cursor = textCursor();
  cursor.movePosition(QTextCursor::End);
  setTextCursor(cursor);
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

}  // namespace kalvo
