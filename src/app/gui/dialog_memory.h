// What the file dialogs propose, remembered between program runs: the last FIN workbook, the
// last DOD workbook and the last output folder, each on its own, so that one dialog never
// proposes the other's workbook. Kept with QSettings in an INI file beside the user's
// configuration (the window's own memory, not configuration).
#ifndef KALVO_APP_GUI_DIALOG_MEMORY_H_
#define KALVO_APP_GUI_DIALOG_MEMORY_H_

#include <QString>
#include <filesystem>

namespace kalvo {

// The file name of the memory beside the user's kalvo.ini.
inline constexpr char kDialogMemoryFileName[] = "kalvo-window.ini";

class DialogMemory {
 public:
  // The memory in `file` (created on the first Remember).
  explicit DialogMemory(std::filesystem::path file);

  // The last choices; empty when there was none.
  QString LastFin() const;
  QString LastDod() const;
  QString LastOutputFolder() const;

  // Remembers the workbooks of a run and the folder of its report file.
  void Remember(const QString& fin, const QString& dod, const QString& output_file);

 private:
  QString Read(const char* key) const;

  QString file_;
};

}  // namespace kalvo

#endif  // KALVO_APP_GUI_DIALOG_MEMORY_H_
