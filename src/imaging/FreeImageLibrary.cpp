#include "imaging/FreeImageLibrary.h"

#include <FreeImage.h>

#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {

bool FreeImageAvailable() {
    const char* version = FreeImage_GetVersion();
    return version != nullptr && *version != '\0';
}

void InitialiseFreeImage() {
    FreeImage_Initialise(FALSE);
    // FreeImage decodes TIFF with the same shared libtiff: its handlers keep libtiff's noise off
    // the terminal, and FreeImage's own messages go to the failure description.
    InstallTiffHandlers();
    InstallFreeImageHandlers();
}

std::string FreeImageVersion() {
    const char* version = FreeImage_GetVersion();
    return version ? version : "";
}

}  // namespace tallyfox
