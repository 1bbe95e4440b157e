/*
 * Reads and writes the three dialog choices as keys of one INI file, opening a fresh QSettings on
 * every call, so nothing is cached between calls. An empty file path makes every Last… return an
 * empty string and makes Remember do nothing.
 */
#include "app/gui/dialog_memory.h"

#include <QFileInfo>
#include <QSettings>

namespace kalvo {
namespace {

constexpr char kFinKey[] = "Dialogs/FinWorkbook";
constexpr char kDodKey[] = "Dialogs/DodWorkbook";
constexpr char kOutputKey[] = "Dialogs/OutputFolder";

}  // namespace

DialogMemory::DialogMemory(std::filesystem::path file)
    : file_(QString::fromStdString(file.string())) {}

QString DialogMemory::Read(const char* key) const {
  if (file_.isEmpty()) return QString();
  QSettings settings(file_, QSettings::IniFormat);
  return settings.value(QLatin1String(key)).toString();
}

QString DialogMemory::LastFin() const { return Read(kFinKey); }
QString DialogMemory::LastDod() const { return Read(kDodKey); }
QString DialogMemory::LastOutputFolder() const { return Read(kOutputKey); }

void DialogMemory::Remember(const QString& fin, const QString& dod, const QString& output_file) {
  if (file_.isEmpty()) return;
  QSettings settings(file_, QSettings::IniFormat);
  settings.setValue(QLatin1String(kFinKey), fin);
  settings.setValue(QLatin1String(kDodKey), dod);
  // Only the report file's folder is stored. For example, "C:/out/r.xml" is stored as "C:/out",
  // and a relative name is resolved against the current directory.
  settings.setValue(QLatin1String(kOutputKey), QFileInfo(output_file).absolutePath());
  settings.sync();
}

}  // namespace kalvo
