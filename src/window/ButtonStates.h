#pragma once
// Which buttons of the two toolbars are there and which may be clicked, as the window's modes set
// them: the toolbars' button sets and the groups that are enabled and disabled together.
namespace tallyfox {

struct Workbench;

// Builds MainToolbar and CfgToolbar with their buttons in order, hides "Okay", "AcceptForm" and
// "RejectForm", then DisableProfileCommands, DisableEditTools and EnableRunCommands.
void SetupToolbars(Workbench& bench);

// CfgToolbar "Select", "Add", "Delete".
void EnableEditTools(Workbench& bench);
void DisableEditTools(Workbench& bench);
// MainToolbar "Save", "Delete" and then the view commands.
void EnableProfileCommands(Workbench& bench);
void DisableProfileCommands(Workbench& bench);
// MainToolbar "ZoomToOrig", "ZoomIn", "ZoomOut", "FitWidth", "FitPage".
void EnableViewCommands(Workbench& bench);
void DisableViewCommands(Workbench& bench);
// MainToolbar "Process", "Stop".
void EnableRunCommands(Workbench& bench);

}  // namespace tallyfox
