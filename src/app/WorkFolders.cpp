/*
 * Builds the sub-folder paths and creates the folders on disk. FormWorkFolders touches no disk,
 * while CreateWorkFolders checks each name in turn and stops at the first problem.
 */
#include "app/WorkFolders.h"

#include <system_error>

#include "app/Paths.h"
#include "app/Prompter.h"

namespace tallyfox {

WorkFolders FormWorkFolders(const std::string& workDir) {
    const std::string sep = PathSeparator();
    // For /work and Temp this gives /work/Temp/.
    auto folder = [&](std::string_view name) { return PathFromUtf8(workDir + sep + std::string(name) + sep); };
    return WorkFolders{folder("ProfileImages"), folder("Profiles"),     folder("ProcessIn"), folder("ProcessOut"),
                       folder("ProcessFinal"),  folder("ProcessReject"), folder("Temp"),      folder("Log"),
                       folder("Stacks")};
}

bool CreateWorkFolders(const std::string& workDir, Prompter& prompter) {
    namespace fs = std::filesystem;
    const std::string sep = PathSeparator();
    for (std::string_view name : kWorkFolderNames) {
        const std::string text = workDir + sep + std::string(name);
        const fs::path folder = PathFromUtf8(text);
        std::error_code ec;
        // The error_code form does not throw. A path whose status cannot be read counts as neither
        // a directory nor existing, so it goes on to create_directory, whose error supplies the
        // reason.
        const fs::file_status status = fs::status(folder, ec);
        if (fs::is_directory(status)) continue;
        std::string problem;
        if (fs::exists(status)) {
            problem = "A file is in the way of the folder '" + text + "'.";
        } else if (workDir.empty()) {
            // Tested before creation, since an empty workDir would otherwise put the folder
            // directly under the root.
            problem = "No working folder is set.";
        } else if (!fs::create_directory(folder, ec) || ec) {
            problem = "Cannot create the folder '" + text + "': " +
                      (ec ? ec.message() : std::string("unknown error")) + ".";
        }
        if (!problem.empty()) {
            prompter.Show(problem, "Working Directory", PromptButtons::Ok, PromptIcon::Critical);
            return false;
        }
    }
    return true;
}

}  // namespace tallyfox
