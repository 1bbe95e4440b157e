// The checks a front end makes on the files it was given before it starts a run.
#ifndef KALVO_RUN_INPUT_FILES_H_
#define KALVO_RUN_INPUT_FILES_H_

#include <filesystem>
#include <string>

namespace kalvo {

// The message shown when both workbooks are the same file.
inline constexpr char kSameWorkbooksMessage[] = "Morate odabrati različite datoteke!";

// True when the two workbook paths name the same file: equal after upper-casing both (letter case
// of ASCII and of the Croatian letters is ignored).
bool SameWorkbook(const std::string& fin_path, const std::string& dod_path);

// The report path: `path` itself when its extension, upper-cased, is ".XML"; otherwise `path`
// with ".xml" appended (X -> X.xml, X.txt -> X.txt.xml, X.Xml stays).
std::string WithXmlExtension(const std::string& path);

// The name the save dialog proposes: report type + "-PELORIN.xml".
std::string DefaultReportFileName(const std::string& report_type);

}  // namespace kalvo

#endif  // KALVO_RUN_INPUT_FILES_H_
