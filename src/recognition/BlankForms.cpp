// Reading the profiles' blank forms with the program's own decoding and preparation.
#include "recognition/BlankForms.h"

#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "profiles/OneBitPage.h"

namespace tallyfox {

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

BlankForms ReadBlankForms(const std::vector<Profile>& profiles, std::vector<std::string>& missing) {
    BlankForms blanks(profiles.size());
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (!profiles[i].Active || profiles[i].Boxes.empty()) continue;
        const std::shared_ptr<const PageBitmap> blank = ReadBlankForm(profiles[i].Image);
        if (blank) blanks[i] = std::make_shared<const BlankPrint>(BlankPrintOf(profiles[i], *blank));
        else if (!profiles[i].Image.empty()) missing.push_back(MissingBlankLine(profiles[i]));
    }
    return blanks;
}

}  // namespace tallyfox
