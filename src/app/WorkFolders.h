#pragma once
// The nine sub-folders of the working folder. Every member ends with the path separator, so a
// file's path is the folder followed directly by the file name.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace tallyfox {

class Prompter;

struct WorkFolders {
    std::filesystem::path ProfileImages;
    std::filesystem::path Profiles;
    std::filesystem::path ProcessIn;
    std::filesystem::path ProcessOut;
    std::filesystem::path ProcessFinal;
    std::filesystem::path ProcessReject;
    std::filesystem::path Temp;
    std::filesystem::path Log;
    std::filesystem::path Stacks;  // scanner stacks kept after they were split into pages
};

// The folder names in the order CreateWorkFolders handles them.
inline constexpr std::array<std::string_view, 9> kWorkFolderNames{
    "ProfileImages", "Profiles", "ProcessIn", "ProcessOut", "ProcessFinal", "ProcessReject", "Temp", "Log", "Stacks"};

// Forms the nine paths from the working folder exactly as stored: workDir + separator + name +
// separator. A workDir that ends with a separator gives a doubled one, which names the same folder.
WorkFolders FormWorkFolders(const std::string& workDir);

// Makes sure the nine sub-folders exist under workDir (one level each; workDir itself must
// exist). On the first folder that cannot be checked or created it shows the failure's
// description in a message box titled "Working Directory" and returns false; folders made
// before that stay.
bool CreateWorkFolders(const std::string& workDir, Prompter& prompter);

}  // namespace tallyfox
