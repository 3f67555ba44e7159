#pragma once
// The image library as the window load sees it: whether it can be used, and its initialisation.
#include <string>

namespace tallyfox {

// Asks FreeImage for its version string; true when that succeeds.
bool FreeImageAvailable();
// FreeImage_Initialise with loading restricted to local plug-ins switched off. Safe to call again.
void InitialiseFreeImage();
std::string FreeImageVersion();

}  // namespace tallyfox
