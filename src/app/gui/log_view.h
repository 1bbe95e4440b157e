// The run log view: rich text in which every piece of text carries its own colour.
#ifndef KALVO_APP_GUI_LOG_VIEW_H_
#define KALVO_APP_GUI_LOG_VIEW_H_

#include <QColor>
#include <QStringList>
#include <QTextEdit>

#include "common/log_color.h"

namespace kalvo {

// The Qt colour of a log colour value 0x00BBGGRR.
QColor QColorFromLog(LogColor color);

class LogView : public QTextEdit {
 public:
  explicit LogView(QWidget* parent = nullptr);

  // Removes every line.
  void ClearLog();
  // Adds `text` as a new last line in `color` and shows the end of the log. An empty text adds an
  // empty line.
  void AddLogLine(const QString& text, LogColor color);
  // Adds `text` at the end of the last line, colouring only the added characters, and shows the
  // end of the log. Does nothing when the log has no line.
  void AppendLogText(const QString& text, LogColor color);

  int LineCount() const { return line_count_; }
  // The lines as plain text, without colours.
  QStringList Lines() const;

 private:
  void Insert(const QString& text, LogColor color);
  void ShowEnd();

  int line_count_ = 0;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_LOG_VIEW_H_
