/*
 * Handles the start-up values the window needs: a title built from the program version or a
 * _version.txt file, and the company name and institution code kept in a key=value configuration
 * file. WriteCompanyConfig rewrites that file with both keys on its first lines and keeps every
 * other line in order. SetsKey finds the old lines to drop, and OneLine keeps each value on a
 * single line.
 */
#include "app/gui/startup.h"

#include <system_error>

#include "common/errors.h"
#include "common/version.h"
#include "text/text_file.h"
#include "text/win1250.h"

namespace kalvo {
namespace {

constexpr char kVersionFileName[] = "_version.txt";
constexpr char kCompanyKey[] = "CompanyName";
constexpr char kInstitutionKey[] = "InstitutionCode";

QString FromUtf8(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// True when `line` sets `key` ("key = value", key without regard to letter case).
bool SetsKey(const std::string& line, const std::string& key) {
  // A line without '=' never sets a key; the name is the trimmed text before the first '='.
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  QString name = FromUtf8(line.substr(0, eq)).trimmed();
  return name.compare(QString::fromLatin1(key.c_str()), Qt::CaseInsensitive) == 0;
}

// A value as one line: line breaks would start new keys in the file.
std::string OneLine(const QString& value) {
  QString v = value;
  // CR and LF become spaces, so a value typed over two lines is written as one.
  v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return v.trimmed().toStdString();
}

}  // namespace

QString DefaultWindowTitle() { return QStringLiteral("Kalvo ") + QString::fromLatin1(kKalvoVersion); }

QString ReadWindowTitle(const std::filesystem::path& folder) {
  const QString program_version = QString::fromLatin1(kKalvoVersion);
  QString title = DefaultWindowTitle();
  std::filesystem::path file = folder / kVersionFileName;
  std::error_code ec;
  // A missing file, or one whose existence cannot be checked, leaves the default title.
  if (!std::filesystem::exists(file, ec)) return title;
  std::vector<std::string> lines = SplitLines(ReadFileBytes(file));
  if (lines.empty()) {
    throw IoError("Datoteka " + file.string() + " nema ni jedan redak");
  }
  QString version = FromUtf8(Win1250ToUtf8(lines.front()));
  // For example, a first line "tpl_5.01" turns "Kalvo " plus the program version into "Kalvo
  // 5.01".
  version.remove(QStringLiteral("tpl_"));
  title.replace(program_version, version);
  return title;
}

QString WindowCaption(const QString& title, const QString& company) {
  return title + QStringLiteral(" [") + company + QStringLiteral("]");
}

CompanyConfig ReadCompanyConfig(const Config& config) {
  CompanyConfig company;
  company.company_name = FromUtf8(config.Get(kCompanyKey)).trimmed();
  company.institution_code = FromUtf8(config.Get(kInstitutionKey)).trimmed();
  return company;
}

QString MissingCompanyConfigMessage(const CompanyConfig& company,
                                    const std::filesystem::path& user_config) {
  QStringList missing;
  if (company.company_name.isEmpty()) missing << QStringLiteral("naziv tvrtke (CompanyName)");
  if (company.institution_code.isEmpty()) {
    missing << QStringLiteral("šifra ustanove (InstitutionCode)");
  }
  if (missing.isEmpty()) return QString();
  // When both are missing, the two names are joined by " i " in one message.
  return QStringLiteral("Nije postavljeno: %1. Izvještaj se ne može pokrenuti dok se to ne "
                        "upiše (gumb \"Postavke\" ili datoteka %2).")
      .arg(missing.join(QStringLiteral(" i ")),
           QString::fromStdString(user_config.string()));
}

void WriteCompanyConfig(const std::filesystem::path& path, const CompanyConfig& company) {
  std::vector<std::string> lines;
  std::error_code ec;
  // A missing file counts as empty, so the result holds just the two lines.
  if (std::filesystem::exists(path, ec)) lines = SplitLines(ReadFileBytes(path));
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    // Every line setting either key is dropped, duplicates included, because the new values are
    // written at the top.
    if (SetsKey(line, kCompanyKey) || SetsKey(line, kInstitutionKey)) continue;
    kept.push_back(line);
  }
  // The values go first, before any [section] of the file.
  std::vector<std::string> out;
  out.push_back(std::string(kCompanyKey) + "=" + OneLine(company.company_name));
  out.push_back(std::string(kInstitutionKey) + "=" +
                OneLine(company.institution_code));
  out.insert(out.end(), kept.begin(), kept.end());
  // Folder errors are ignored here; a folder that cannot be made shows up as a failed write.
  std::filesystem::create_directories(path.parent_path(), ec);
  std::string text;
  // Each line, the last one included, ends with a newline.
  for (const std::string& line : out) text += line + "\n";
  WriteFileBytes(path, text);
}

}  // namespace kalvo
