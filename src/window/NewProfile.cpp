// Making a new profile: the blank form is prepared by the blank-form preparation (the file shown
// and detected on is the chosen TIFF itself or Temp's one-bit "temp.tif"), its resolution is taken
// from the decoded bitmap, detection returns the box-list text, and the document (root Tallyfox
// with Profile, Image, DPI_X, DPI_Y and Active "1", then the OMRs element) is written before the
// box table is filled. Until the box table is complete the open profile holds no document, so a
// failure part way never leaves another profile's boxes open under the new path.
#include "window/NewProfile.h"

#include <cmath>

#include "app/Failure.h"
#include "app/FileDialogs.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "controls/ControlKeys.h"
#include "detect/GetBoxes.h"
#include "imaging/ImageHeader.h"
#include "imaging/ImagePreparation.h"
#include "imaging/ImageResolution.h"
#include "imaging/TiffInspection.h"
#include "profiles/BlankFormPreparation.h"
#include "profiles/BoxListText.h"
#include "profiles/ProfileFile.h"
#include "window/BlankStackProcedures.h"
#include "window/BoxTableProcedures.h"
#include "window/ButtonStates.h"
#include "window/EditorProcedures.h"
#include "window/ProfileProcedures.h"
#include "window/WindowLoad.h"
#include "window/Workbench.h"

namespace tallyfox {
namespace {

// A dialog that throws is treated as cancelled.
template <typename Ask>
std::optional<std::filesystem::path> AskDialog(Ask ask) {
    try {
        return ask();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::filesystem::path PrepareBlankForm(Workbench& bench) {
    PageBitmap& page = bench.page;
    page.DecodedFile.clear();
    page.DecodedBitmap = nullptr;
    page.ImageHandle.reset();
    PreparedBlank prepared = PrepareBlank(PathFromUtf8(bench.CurrentImagePath), bench.folders.Temp, bench.ImgAdmin2,
                                         bench.WindowShown);
    page.ImageHandle = std::move(prepared.Bitmap);
    if (prepared.ReadsChosen) {
        // Detection reads this file as it stands: it takes this decode rather than decoding again.
        page.DecodedFile = prepared.File;
        page.DecodedBitmap = page.ImageHandle.get();
    }
    return prepared.File;
}

std::string GetBoxes(Workbench& bench, const std::filesystem::path& profilePath) {
    PageBitmap& page = bench.page;
    bench.progress.SetValue(0);
    bench.statusBar.SetText(PanelKey::ElapsedTime, "");
    const double start = std::floor(bench.clock.MonotonicSeconds());

    const std::filesystem::path chosen = PathFromUtf8(bench.CurrentImagePath);
    const bool readDirectly = UpperCaseExtension(chosen) == ".TIF" && IsAcceptedCompression(bench.ImgAdmin2.Compression());
    const std::filesystem::path file = readDirectly ? chosen : bench.folders.Temp / "temp.tif";
    RequireReadablePageSize(file, ImageKind::Tif);
    // The blank-form preparation may have left the decode of this very file, normalised, in the
    // page; decoding it again would give the same bitmap.
    const bool prepared = readDirectly && page.ImageHandle && page.ImageHandle.get() == page.DecodedBitmap &&
                          page.DecodedFile == file;
    page.DecodedFile.clear();
    page.DecodedBitmap = nullptr;
    if (!prepared) page.ImageHandle = DecodeImage(file, ImageKind::Tif);

    DetectionProgress report;
    report.progress = [&bench](int value) { bench.progress.SetValue(value); };
    report.message = [&bench](const std::string& text) { bench.statusBar.SetText(PanelKey::Message, text); };
    report.log = [&bench](const std::string& line) { bench.log.WriteProfileLog(line, true); };
    bench.progress.SetMaximum(100);
    // The resolution the file itself records (0 when it records none; the decoder's default is no
    // resolution of the page's).
    const ImageResolution dpi = RecordedResolution(file, ImageKindOf(file));
    const FoundBoxes found =
        DetectBoxes(page, LimitsFrom(bench.settings, bench.BoxSpanLimitX, bench.BoxSpanLimitY), dpi, report);
    if (!found.Refusal.empty()) {
        bench.prompter.Message(found.Refusal);
        return {};
    }
    DetectionState& state = bench.detection;
    state.Reset();
    state.limits = found.Limits;
    state.BoxList = found.Boxes;
    state.LabelCount = CheckedInt16(static_cast<long long>(found.Boxes.size()));
    const std::string text = BuildBoxList(found.Boxes, found.PageHeight);

    bench.progress.SetValue(100);
    page.ImageHandle.reset();
    bench.progress.SetValue(0);

    const double end = std::floor(bench.clock.MonotonicSeconds());
    bench.statusBar.SetText(PanelKey::ElapsedTime, std::to_string(static_cast<long long>(end - start)) + " Sec.");
    bench.log.WriteProfileLog(BoxesIdentifiedLine(Utf8FromPath(profilePath.stem()), static_cast<size_t>(state.LabelCount)), true);
    return text;
}

void NewProfile(Workbench& bench) {
    OpenProfile& open = bench.OpenProfile;
    try {
        bench.lvwSettings.Clear();
        open.Document.Clear();
        open.Editable = false;
        open.Boxes.assign(1, OmrBox{});
        bench.detection.Reset();
        open.CurrentBox = 0;
        open.BoxCount = 0;
        open.CurrentNumber = 0;
        open.Modified = false;
        ShowProfileColumns(bench.lvwSettings);
        ImageViewModel& view = bench.ImgEdit1;
        view.SetZoom(100);

        const std::filesystem::path shown = PrepareBlankForm(bench);
        view.SetImageFile(shown);
        view.Display();
        const std::filesystem::path blank = PathFromUtf8(bench.CurrentImagePath);
        const ImageResolution dpi = bench.page.ImageHandle ? RecordedResolution(blank, ImageKindOf(blank)) : ImageResolution{};
        bench.page.ImageDpiX = dpi.DpiX;
        bench.page.ImageDpiY = dpi.DpiY;

        ProfileDocument document = ProfileDocument::Create(
            {open.ProfileName, bench.CurrentImagePath, bench.page.ImageDpiX, bench.page.ImageDpiY, true});
        DeriveSpanLimits(bench);  // the box sizes may have changed since the window loaded
        const std::string boxes = GetBoxes(bench, open.FilePath);
        if (boxes.empty()) throw Failure("No profile was made: the blank form " + bench.CurrentImagePath + " was refused.");
        document.AppendBoxList(boxes);
        open.BoxCount = bench.detection.LabelCount;
        WriteProfileFile(document, open.FilePath);
        open.Document = std::move(document);
        bench.log.WriteProfileLog("Created Profile: " + Utf8FromPath(open.FilePath.stem()), true);

        open.Editable = true;
        FillBoxTable(bench);
        CreatePendingGroup(bench);
        view.FitToWidth();
        EnableProfileCommands(bench);
        EnableEditTools(bench);
        // The file says Active "1"; the box shows it, so a save right away keeps the profile active.
        bench.chkActive.SetEnabled(true);
        bench.chkActive.SetChecked(true);
        view.SetTool(ImageViewModel::kPointerTool);
    } catch (...) {
        const std::string description = DescribeCurrentException();
        CloseOpenProfile(bench);
        ReportFailure(bench.prompter, bench.log, LogKind::Profile, "NewProfile", description, FailureStyle::LabelAsTitle);
    }
}

void NewProfileCommand(Workbench& bench, FileDialogs& dialogs) {
    if (!ConfirmLeavingProfile(bench)) return;
    const auto profile = AskDialog([&] { return dialogs.SaveFile({bench.folders.Profiles, "New.Tfp", kProfileFilter}); });
    if (!profile || profile->empty()) return;
    OpenProfile& open = bench.OpenProfile;
    open.FilePath = *profile;
    if (!open.FilePath.has_extension()) open.FilePath += ".Tfp";
    open.ProfileName = Utf8FromPath(open.FilePath.stem());

    const auto image = AskDialog([&] { return dialogs.OpenFile({bench.folders.ProfileImages, "", kImageFilter}); });
    if (!image || image->empty()) {
        bench.ImgEdit1.SetImageFile({});
        bench.ImgEdit1.ClearDisplay();
        CloseOpenProfile(bench);
        return;
    }
    bench.CurrentImagePath = Utf8FromPath(*image);
    NewProfileFromBlank(bench);
}

}  // namespace tallyfox
