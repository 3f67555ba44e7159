#pragma once
// The main window's commands: a click on a MainToolbar button hands its key here, compared exactly,
// and the matching command runs; the window's closing asks about unsaved work first. The window
// only forwards; everything a command decides happens in the core, so tests drive it directly.
#include <string>

namespace tallyfox {

struct Workbench;
class FileDialogs;

// Runs the command of `key` ("New", "Save", "Delete", the zoom and fit commands, ...). A key that
// names no command here, or a button that is disabled or hidden, does nothing.
void MainToolbarClick(Workbench& bench, const std::string& key, FileDialogs& dialogs);

// The questions before the window closes. False when the user chose Cancel (the window stays open).
bool ConfirmCloseWindow(Workbench& bench);

}  // namespace tallyfox
