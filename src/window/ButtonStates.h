#pragma once
// Which buttons of the two toolbars are there and which may be clicked, as the window's modes set
// them: the toolbars' button sets and the groups that are enabled and disabled together.
namespace tallyfox {

struct Toolbars;

// Builds MainToolbar and CfgToolbar with their buttons in order, hides "Okay", "AcceptForm" and
// "RejectForm", then DisableProfileCommands, DisableEditTools and EnableRunCommands.
void SetupToolbars(Toolbars& bars);

// CfgToolbar "Select", "Add", "Delete".
void EnableEditTools(Toolbars& bars);
void DisableEditTools(Toolbars& bars);
// MainToolbar "Save", "Delete" and then the view commands.
void EnableProfileCommands(Toolbars& bars);
void DisableProfileCommands(Toolbars& bars);
// MainToolbar "ZoomToOrig", "ZoomIn", "ZoomOut", "FitWidth", "FitPage".
void EnableViewCommands(Toolbars& bars);
void DisableViewCommands(Toolbars& bars);
// MainToolbar "Process", "Stop".
void EnableRunCommands(Toolbars& bars);

}  // namespace tallyfox
