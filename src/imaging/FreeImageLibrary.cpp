#include "imaging/FreeImageLibrary.h"

#include <FreeImage.h>

namespace tallyfox {

bool FreeImageAvailable() {
    const char* version = FreeImage_GetVersion();
    return version != nullptr && *version != '\0';
}

void InitialiseFreeImage() { FreeImage_Initialise(FALSE); }

std::string FreeImageVersion() {
    const char* version = FreeImage_GetVersion();
    return version ? version : "";
}

}  // namespace tallyfox
