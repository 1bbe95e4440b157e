// The help window "Pomoć": the help text beside the program (HTML) in a read-only view.
#ifndef KALVO_APP_GUI_HELP_WINDOW_H_
#define KALVO_APP_GUI_HELP_WINDOW_H_

#include <QDialog>
#include <filesystem>
#include <memory>

class QTextBrowser;

namespace kalvo {

// The file name of the help text beside the program.
inline constexpr char kHelpFileName[] = "kalvo-help.html";

class TFormHelp : public QDialog {
 public:
  // Reads the help text from `help_file` first: IoError naming the file when it is missing or
  // cannot be read, and then no window is made.
  TFormHelp(QWidget* parent, const std::filesystem::path& help_file);

  QTextBrowser* View() const { return view_; }

 private:
  QTextBrowser* view_;
};

// Shows the help window modally; it is destroyed when the user closes it.
void ShowHelp(QWidget* parent, const std::filesystem::path& help_file);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_HELP_WINDOW_H_
