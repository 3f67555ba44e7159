// Making a new profile: the blank form is prepared by the blank-form preparation (the file shown
// and detected on is the chosen TIFF itself or Temp's one-bit "temp.tif"), its resolution is taken
// from the decoded bitmap, detection returns the box-list text, and the document (root Tallyfox
// with Profile, Image, DPI_X, DPI_Y and Active "1", then the OMRs element) is written before the
// box table is filled. Until the box table is complete the open profile holds no document, so a
// failure part way never leaves another profile's boxes open under the new path.
#include "profiles/NewProfile.h"

#include <FreeImage.h>

#include <cmath>

#include "app/Failure.h"
#include "app/FileDialogs.h"
#include "app/Numbers.h"
#include "app/Paths.h"
#include "app/ReportFailure.h"
#include "detect/GetBoxes.h"
#include "imaging/ImageResolution.h"
#include "profiles/BlankFormPreparation.h"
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
