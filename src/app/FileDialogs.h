#pragma once
// The file dialogs of the New command, as the core asks for them: a save dialog and an open
// dialog, each starting in a folder with a proposed file name (may be empty) and a filter written
// as "Description (*.Ext)|*.Ext". The desktop shows real dialogs; tests answer from a script.
// Either returns the chosen path, or nothing when the user cancelled.
#include <filesystem>
#include <optional>
#include <string>

namespace tallyfox {

struct FileDialogRequest {
    std::filesystem::path startFolder;
    std::string proposedName;  // "" proposes no name
    std::string filter;        // e.g. "Tallyfox Profiles (*.Tfp)|*.Tfp"
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // A save dialog: any file name, existing or new.
    virtual std::optional<std::filesystem::path> SaveFile(const FileDialogRequest& request) = 0;
    // An open dialog that accepts only existing files.
    virtual std::optional<std::filesystem::path> OpenFile(const FileDialogRequest& request) = 0;
};

}  // namespace tallyfox
