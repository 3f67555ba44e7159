#pragma once
// Re-classifying the open form from the profile selector cboProfiles: choosing another profile
// reads the form's image again and extracts its marks against that profile (with the display on),
// which rewrites the form's result file. Nothing happens while SuppressProfileSelect is set, while
// no form is open, or when the chosen profile is already the form's. Failures are shown as
// "Profile Select: " + description.
namespace tallyfox {

struct Workbench;

// The selector's click handler, after the user chose an entry.
void ProfileSelectClick(Workbench& bench);

}  // namespace tallyfox
