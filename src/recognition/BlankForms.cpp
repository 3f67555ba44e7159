// Reading the profiles' blank forms with the program's own decoding and preparation.
#include "recognition/BlankForms.h"

#include <exception>

#include "app/ParallelFor.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "profiles/OneBitPage.h"

namespace tallyfox {

// Decodes the blank forms of active profiles in parallel and keeps a BlankPrint for each, at the
// same index as its profile. An image that cannot be read comes back from here as null and is only
// noted, whereas an exception from taking the print is stored and rethrown. A serial pass
// afterwards builds the messages, so their order does not depend on thread timing.
std::shared_ptr<const PageBitmap> ReadBlankForm(const std::string& image) {
    if (image.empty()) return nullptr;
    try {
        const std::filesystem::path file = PathFromUtf8(image);
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) return nullptr;
        auto page = std::make_shared<PageBitmap>();
        page->ImageHandle = DecodeImage(file, ImageKindOf(file));
        TakeLastImageError();
        if (!page->ImageHandle) return nullptr;
        if (!MakeOneBit(page->ImageHandle) || !IsOneBitBitmap(page->ImageHandle)) return nullptr;
        FillInkMatrix(*page);
        // Must follow FillInkMatrix, which works on the bitmap; from here on the page is used
        // without its image handle.
        page->ImageHandle.reset();
        return page;
    } catch (...) {
        return nullptr;
    }
}

std::string MissingBlankLine(const Profile& profile) {
    return "Blank form [" + profile.Image + "] of profile [" + profile.Name +
           "] cannot be read: its print inside the boxes is counted as ink";
}

BlankForms ReadBlankForms(const std::vector<Profile>& profiles, std::vector<std::string>& missing,
                          std::size_t threads) {
    BlankForms blanks(profiles.size());
    // Not vector<bool>, whose packed bits would make threads writing neighbouring entries race.
    std::vector<char> unread(profiles.size(), 0);
    std::vector<std::exception_ptr> failures(profiles.size());
    ParallelFor(profiles.size(), threads, [&](std::size_t i) {
        // Inactive profiles and those without boxes are skipped, so they are never reported as
        // missing.
        if (!profiles[i].Active || profiles[i].Boxes.empty()) return;
        try {
            const std::shared_ptr<const PageBitmap> blank = ReadBlankForm(profiles[i].Image);
            if (blank) blanks[i] = std::make_shared<const BlankPrint>(BlankPrintOf(profiles[i], *blank));
            else unread[i] = 1;
        } catch (...) {
            failures[i] = std::current_exception();
        }
    });
    // In list order, as if read one after the other: the first failure ends the reading.
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        if (failures[i]) std::rethrow_exception(failures[i]);
        // A profile that names no image stays without a blank silently.
        if (unread[i] && !profiles[i].Image.empty()) missing.push_back(MissingBlankLine(profiles[i]));
    }
    return blanks;
}

}  // namespace tallyfox
