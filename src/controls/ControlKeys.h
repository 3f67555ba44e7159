#pragma once
// The keys of the main window's toolbar buttons and status-bar panels, declared once. The toolbar
// and status-bar models, the command dispatcher, the window and the tests all name a control by
// these constants, so a misspelt key does not compile. They are character arrays so that they pass
// unchanged wherever a key is taken as std::string, std::string_view or QString.

namespace tallyfox {

// Buttons of MainToolbar and, for Select, Add and Delete, of CfgToolbar (each toolbar has its own
// "Delete").
namespace ButtonKey {
inline constexpr char New[] = "New";
inline constexpr char Save[] = "Save";
inline constexpr char Delete[] = "Delete";
inline constexpr char ZoomToOrig[] = "ZoomToOrig";
inline constexpr char ZoomIn[] = "ZoomIn";
inline constexpr char ZoomOut[] = "ZoomOut";
inline constexpr char FitPage[] = "FitPage";
inline constexpr char FitWidth[] = "FitWidth";
inline constexpr char Process[] = "Process";
inline constexpr char Stop[] = "Stop";
inline constexpr char Review[] = "Review";
inline constexpr char Okay[] = "Okay";
inline constexpr char AcceptForm[] = "AcceptForm";
inline constexpr char RejectForm[] = "RejectForm";
inline constexpr char Select[] = "Select";
inline constexpr char Add[] = "Add";

// MainToolbar's buttons that settle the open form in review, shown only while a form is open.
inline constexpr const char* FormButtons[] = {Okay, AcceptForm, RejectForm};
}  // namespace ButtonKey

// Panels of the status bar, left to right.
namespace PanelKey {
inline constexpr char File[] = "File";
inline constexpr char Message[] = "Message";
inline constexpr char Progress[] = "Progress";
inline constexpr char ElapsedTime[] = "ElapsedTime";
}  // namespace PanelKey

}  // namespace tallyfox
