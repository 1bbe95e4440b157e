#include "sheets/office_profile.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "common/errors.h"
#include "common/folders.h"
#include "text/xml_escape.h"

namespace kalvo {

namespace fs = std::filesystem;

std::string OfficeLocale(const NumberFormat& format) {
  std::string tag = format.locale;
  // The encoding and the modifier are cut off in that order, then '_' becomes '-': "sr_RS@latin"
  // gives "sr_RS", then "sr-RS"; "hr_HR.UTF-8" gives "hr-HR".
  tag = tag.substr(0, tag.find('.'));
  tag = tag.substr(0, tag.find('@'));
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  if (tag.empty() || tag == "C" || tag == "POSIX") return "en-US";
  // Only a bare language gets a country, and it is lowercased first: "DE" becomes "de-DE". A
  // language missing from the table is returned alone ("fi" stays "fi"). A tag that already has a
  // '-' is returned with its case unchanged.
  if (tag.find('-') == std::string::npos) {
    static const std::map<std::string, std::string> kCountry = {
        {"hr", "HR"}, {"en", "US"}, {"de", "DE"}, {"sl", "SI"}, {"sr", "RS"}, {"bs", "BA"},
        {"it", "IT"}, {"fr", "FR"}, {"es", "ES"}, {"hu", "HU"}, {"cs", "CZ"}, {"sk", "SK"},
        {"pl", "PL"}, {"nl", "NL"}, {"pt", "PT"}};
    std::string lang = tag;
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = kCountry.find(lang);
    return it == kCountry.end() ? lang : lang + "-" + it->second;
  }
  return tag;
}

std::string OfficeVersion(const fs::path& install_folder) {
  std::ifstream in(install_folder / "program" / "bootstraprc");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "ProductKey=";
    if (line.rfind(key, 0) == 0) {
      std::string value = line.substr(key.size());
      // The version is the last space-separated word of the product key: "ProductKey=LibreOffice
      // 7.4" gives "7.4". Trailing whitespace such as a CRLF file's '\r' is trimmed. A missing
      // file or key yields "".
      size_t space = value.rfind(' ');
      std::string version = space == std::string::npos ? value : value.substr(space + 1);
      while (!version.empty() && std::isspace(static_cast<unsigned char>(version.back()))) {
        version.pop_back();
      }
      return version;
    }
  }
  return "";
}

std::string OfficeBuildId(const fs::path& install_folder) {
  std::ifstream in(install_folder / "program" / "versionrc");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("buildid=", 0) == 0) {
      // 8 is the length of "buildid="; the rest of the line, with trailing whitespace trimmed, is
      // the id.
      std::string id = line.substr(8);
      while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
      return id;
    }
  }
  return "";
}

namespace {

void Item(std::ostream& out, const std::string& path, const std::string& name,
          const std::string& value) {
  // Only the value is escaped; path and name are written as given, so they must be plain registry
  // paths and names.
  out << "<item oor:path=\"" << path << "\"><prop oor:name=\"" << name
      << "\" oor:op=\"fuse\"><value>" << XmlEscape(value) << "</value></prop></item>\n";
}

}  // namespace

void WriteOfficeProfile(const fs::path& profile_folder, const std::string& locale,
                        const fs::path& install_folder, bool user_work) {
  EnsurePrivateFolder(profile_folder / "user");
  std::ostringstream xcu;
  xcu << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
         "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
  // How numbers are shown: the locale of every number format that has no language of its own.
  Item(xcu, "/org.openoffice.Setup/L10N", "ooSetupSystemLocale", locale);
  // A profile that looks used: no first-start wizard, no extension migration (~1 s otherwise).
  Item(xcu, "/org.openoffice.Setup/Office", "ooSetupInstCompleted", "true");
  // An unknown version or build id leaves its item out rather than writing an empty value.
  if (std::string version = OfficeVersion(install_folder); !version.empty()) {
    Item(xcu, "/org.openoffice.Setup/Product", "ooSetupLastVersion", version);
  }
  if (std::string build = OfficeBuildId(install_folder); !build.empty()) {
    Item(xcu, "/org.openoffice.Setup/Office", "LastCompatibilityCheckID", build);
  }
  Item(xcu, "/org.openoffice.Office.Common/Misc", "FirstRun", "false");
  // The user's workbooks are only read: no lock files beside them.
  Item(xcu, "/org.openoffice.Office.Common/Misc", "UseLocking", "false");
  Item(xcu, "/org.openoffice.Office.Common/Misc", "UseDocumentSystemFileLocking", "false");
  Item(xcu, "/org.openoffice.Office.Common/Misc", "UseDocumentOOoLockFile", "false");
  // An office the user may work in keeps its documents' recovery data every minute, so that an
  // office that ends unasked offers the work back when it is started again on this profile.
  const std::string recovery = user_work ? "true" : "false";
  // Both recovery switches follow `user_work`; the one-minute interval is written only when
  // recovery is on.
  Item(xcu, "/org.openoffice.Office.Recovery/AutoSave", "Enabled", recovery);
  Item(xcu, "/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", recovery);
  if (user_work) Item(xcu, "/org.openoffice.Office.Recovery/AutoSave", "TimeIntervall", "1");
  // Never run macros of a workbook.
  Item(xcu, "/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "3");
  Item(xcu, "/org.openoffice.Office.Common/Security/Scripting", "DisableMacrosExecution", "true");
  xcu << "</oor:items>\n";

  fs::path file = profile_folder / "user" / "registrymodifications.xcu";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << xcu.str();
  // The stream is checked after close, so a failed write or a failed flush on close throws
  // IoError.
  out.close();
  if (!out) throw IoError("Ne mogu zapisati postavke LibreOfficea: " + file.string());
}

std::string FileUrl(const fs::path& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace kalvo
