// The folder `kalvo-cli demo` writes into: the demo writes only where nothing but an earlier
// demo of the same user can be replaced, and nothing another user planted is followed.
#ifndef KALVO_APP_CLI_DEMO_FOLDER_H_
#define KALVO_APP_CLI_DEMO_FOLDER_H_

#include <filesystem>
#include <string>
#include <vector>

namespace kalvo {

// Makes `folder` (and its missing parents), or accepts an existing one only when it is this
// user's own folder (not a link) whose entries are all named in `entries` and hold, all the way
// down, nothing but files and folders of this user (no link, device, FIFO or another user's
// entry). Throws IoError with a Croatian message naming what was found.
void PrepareDemoFolder(const std::filesystem::path& folder,
                       const std::vector<std::string>& entries);

// Makes the folder `path` inside the checked demo folder `folder`; one there already must be this
// user's own folder, not a link. Throws IoError.
void MakeDemoSubfolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace kalvo

#endif  // KALVO_APP_CLI_DEMO_FOLDER_H_
