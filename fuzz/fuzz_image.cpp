// Fuzzes image reading, preparation and detection. The first byte of the input chooses the kind of
// file (TIF, PNG, JPG, GIF, PCX, BMP), the rest is the file. It is read as the batch run reads a
// page (ReadImageFile), then as a blank form is turned into a profile (PrepareBlankForm, GetBoxes).
// Refusals and reported failures are the expected outcome of bad input; a crash, a sanitizer report,
// an exception other than Failure, a hang or a run out of memory is a finding.
#include <cstddef>
#include <cstdint>

#include "FuzzBench.h"
#include "app/Failure.h"
#include "app/Paths.h"
#include "detect/GetBoxes.h"
#include "profiles/BlankFormPreparation.h"
#include "window/NewProfile.h"
#include "window/ReadImageFile.h"

using namespace tallyfox;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzBench fuzzBench("image");
    if (size == 0) return 0;
    static const char* const kExtensions[] = {".tif", ".png", ".jpg", ".gif", ".pcx", ".bmp"};
    Workbench& bench = fuzzBench.Fresh();
    const std::filesystem::path file = bench.folders.ProfileImages / (std::string("page") + kExtensions[data[0] % 6]);
    fuzz::WriteBytes(file, data + 1, size - 1);

    bench.RunInProgress = true;
    ReadImageFile(bench, file);
    bench.RunInProgress = false;

    bench.CurrentImagePath = Utf8FromPath(file);
    try {
        PrepareBlankForm(bench);
        GetBoxes(bench, bench.folders.Profiles / "page.Tfp");
    } catch (const Failure&) {
        // refused: what NewProfile reports
    }
    return 0;
}
