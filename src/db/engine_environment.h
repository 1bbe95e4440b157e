// The process environment of the embedded database engine: a private engine root whose own
// firebird.conf confines the engine to the private temp folder, and a private lock folder.
//
// A check is SQL over the working database and nothing else. The engine's own access settings
// enforce that, not a filter over the SQL text: databases only inside the private temp folder
// (so EXECUTE STATEMENT ... ON EXTERNAL and any other attachment elsewhere are refused), no
// external tables, no UDF libraries, spill files in the private temp folder, and the embedded
// engine as the only provider (no connection to a server).
#ifndef KALVO_DB_ENGINE_ENVIRONMENT_H_
#define KALVO_DB_ENGINE_ENVIRONMENT_H_

#include <filesystem>
#include <string>

namespace kalvo {

// Builds TempFolder()/"firebird" (copies of the installed engine's plugin and character set
// libraries, links to the rest of its plugins and intl folders, to its lib, messages and
// plugins.conf, its own firebird.conf and an empty databases.conf) and points FIREBIRD at it and
// FIREBIRD_LOCK at TempFolder()/"firebird-lock" (unless the environment names one). Call it once
// at the start of main(), before any thread starts (it calls setenv); later calls do nothing.
// The engine calls it on its first use when main() did not, as a fallback. Throws IoError when
// the folders cannot be made private or the installed engine is not found.
void PrepareDatabaseEngine();

// The firebird.conf of the private engine root for the private temp folder `private_folder` and
// the engine plugin `provider` (EngineProvider()). Throws IoError when the folder's name holds a
// character the engine's configuration cannot carry (line breaks, ';', '#', '"').
std::string PrivateEngineConfig(const std::filesystem::path& private_folder,
                                const std::string& provider);

// The installed engine's provider name: "Engine12" for Firebird 3.0, "Engine13" for 4.0 (by the
// engine plugin in its plugins folder; by the client headers' API version when there is none).
// Prepares the engine's environment first (PrepareDatabaseEngine).
const std::string& EngineProvider();

// The value of the attachment's type bind (isc_dpb_set_bind) that makes an engine newer than 3.0
// describe its results in Firebird 3.0's types (INT128 as BIGINT, WITH TIME ZONE without), so
// numbers read back as text are the same on both; empty for a 3.0 engine or headers without it.
std::string LegacyTypeBind();

}  // namespace kalvo

#endif  // KALVO_DB_ENGINE_ENVIRONMENT_H_
