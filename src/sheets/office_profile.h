// The office's private user profile and the file URLs the office is given.
#ifndef KALVO_SHEETS_OFFICE_PROFILE_H_
#define KALVO_SHEETS_OFFICE_PROFILE_H_

#include <filesystem>
#include <string>

#include "common/number_format.h"

namespace kalvo {

// The office locale for a number format: its BCP 47 tag ("hr-HR", "en-US"); a bare language
// gets its usual country ("hr" -> "hr-HR"); "C"/"POSIX"/empty -> "en-US".
std::string OfficeLocale(const NumberFormat& format);

// The version the installation reports in program/bootstraprc ("7.4"), "" when unknown.
std::string OfficeVersion(const std::filesystem::path& install_folder);

// The build id of the installation (program/versionrc "buildid"), "" when unknown.
std::string OfficeBuildId(const std::filesystem::path& install_folder);

// Writes the settings of a profile in `profile_folder` (created if missing; the settings file of
// an existing profile is replaced) that make the office show numbers in `locale`, skip its
// first-start work and write no lock files beside the documents. Only with `user_work` (an office
// that may be left to the user) does it keep its documents' recovery data, saved every minute.
// Throws IoError when it cannot be written.
void WriteOfficeProfile(const std::filesystem::path& profile_folder, const std::string& locale,
                        const std::filesystem::path& install_folder, bool user_work = false);

// The file:// URL of an absolute path, with every byte outside the unreserved set and '/'
// percent-encoded (UTF-8).
std::string FileUrl(const std::filesystem::path& path);

}  // namespace kalvo

#endif  // KALVO_SHEETS_OFFICE_PROFILE_H_
