// Creating a profile through the New command: the two dialogs and what cancelling each of them
// leaves, the profile file written at once (Active "1", every detected box), the same boxes from
// every image format of one blank form, and the failure report of an unreadable image.
#include <gtest/gtest.h>

#include <filesystem>

#include "StoreFixture.h"
#include "app/Failure.h"
#include "app/Paths.h"
#include "controls/ControlKeys.h"
#include "detect/GetBoxes.h"
#include "imaging/StackOrigin.h"
#include "support/FormGenerator.h"
#include "support/ImageFiles.h"
#include "support/StackFiles.h"
#include "window/NewProfile.h"
#include "window/ProfileProcedures.h"

namespace tallyfox {
namespace {

using namespace test;

InkPicture PictureOfForm(const GeneratedForm& form) {
    InkPicture picture(form.width, form.height);
    for (int y = 0; y < form.height; ++y) {
        const uint8_t* line = form.bits.data() + static_cast<std::size_t>(form.height - 1 - y) * form.pitch;
        for (int x = 0; x < form.width; ++x) picture.Set(x, y, (line[x >> 3] >> (7 - (x & 7))) & 1);
    }
    return picture;
}

// The tests write this one form to disk in different ways, run New on the image and compare the
// result with form.expected, the boxes the generator says it drew.
struct NewCommand : StoreFixture {
    NewCommand() { form = GenerateBlankForm(FormOfTwelveBoxes()); }
    static FormOptions FormOfTwelveBoxes() {
        FormOptions options;
        options.width = 1240;
        options.height = 900;
        options.boxes = 12;
        options.dpi = 200;
        options.table = false;
        return options;
    }
    // Runs the New command answering the dialogs with Profiles/<name>.Tfp and `image`.
    void Create(const std::string& name, const std::filesystem::path& image) {
        // Both lists are replaced, not extended, so an answer left over from an earlier call
        // cannot be used by this one.
        dialogs.saveAnswers = {ProfilePath(name)};
        dialogs.openAnswers = {image};
        NewProfileCommand(bench, dialogs);
    }
    // Cuts off the root element, whose Profile and Image attributes differ from one profile to the
    // next, so that box lists can be compared as text. A file without a list gives an empty
    // string, and two of those would be equal; the callers therefore also check that a profile has
    // boxes.
    std::string OmrsText(const std::string& name) const {
        const std::string text = ReadFileText(ProfilePath(name));
        const std::size_t at = text.find("<OMRs");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    GeneratedForm form;
};

TEST_F(NewCommand, WritesTheProfileAtOnceAndLeavesItOpen) {
    const auto image = ImagePath("blank form.tif");
    WriteGroup4Tiff(form, image, 200);
    Create("Survey", image);
    // The streamed text is evaluated only when the assertion fails, and then shown has at least
    // one entry.
    ASSERT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;

    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].startFolder, bench.folders.Profiles);
    EXPECT_EQ(dialogs.saveRequests[0].proposedName, "New.Tfp");
    EXPECT_EQ(dialogs.saveRequests[0].filter, "Tallyfox Profiles (*.Tfp)|*.Tfp");
    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    EXPECT_EQ(dialogs.openRequests[0].startFolder, bench.folders.ProfileImages);
    EXPECT_EQ(dialogs.openRequests[0].proposedName, "");
    EXPECT_EQ(dialogs.openRequests[0].filter, "Image Files (*.Tif;*.Jpg;*.Png;*.Pdf)|*.Tif;*.Jpg;*.Png;*.Pdf");

    const std::string text = ReadFileText(ProfilePath("Survey"));
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // file starts with the root element and needs no fixed text for the boxes after it.
    EXPECT_EQ(text.rfind("<Tallyfox Profile=\"Survey\" Image=\"" + Utf8FromPath(image) +
                             "\" DPI_X=\"200\" DPI_Y=\"200\" Active=\"1\">",
                         0),
              0u)
        << text;
    const std::size_t n = form.expected.size();
    // Stops the test before n - 1 is used as an index below; with an unsigned n of 0 it would wrap
    // round to a huge number.
    ASSERT_GT(n, 0u);
    const Profile entry = ReadProfileEntry(ProfilePath("Survey"));
    EXPECT_EQ(entry.Count, static_cast<int16_t>(n));
    ASSERT_EQ(entry.Boxes.size(), n);
    // Default names count from 1 while the vector counts from 0: with 12 boxes the entry at index
    // 11 is Un-named-12.
    EXPECT_EQ(entry.Boxes[n - 1].Name, "Un-named-" + std::to_string(n));
    EXPECT_TRUE(Logged("Created Profile: Survey"));

    const OpenProfile& open = bench.OpenProfile;
    EXPECT_EQ(open.ProfileName, "Survey");
    EXPECT_EQ(open.BoxCount, static_cast<int16_t>(n));
    EXPECT_EQ(open.CurrentNumber, 0);
    EXPECT_TRUE(open.Editable);
    // The file already holds what the editor shows, so nothing is left to save although the
    // profile is new.
    EXPECT_FALSE(open.Modified);
    EXPECT_EQ(bench.lvwSettings.Count(), static_cast<int>(n));
    EXPECT_EQ(bench.ImgEdit1.ImageFile(), image);
    // The view is left ready for drawing: the current group is the number the next added box will
    // take, 13 after 12 detected boxes.
    EXPECT_EQ(bench.ImgEdit1.CurrentGroup(), std::to_string(n + 1));
    EXPECT_TRUE(bench.MainToolbar.Enabled(ButtonKey::Save));
    EXPECT_TRUE(bench.MainToolbar.Enabled(ButtonKey::FitWidth));
    EXPECT_TRUE(bench.CfgToolbar.Enabled(ButtonKey::Add));

    // The new profile is active and the box says so: saving right away keeps it active; unchecked
    // and saved it becomes inactive, and the next new profile is active again.
    EXPECT_TRUE(bench.chkActive.Enabled());
    EXPECT_TRUE(bench.chkActive.Checked());
    ASSERT_TRUE(SaveProfile(bench));
    EXPECT_EQ(ReadProfileFile(ProfilePath("Survey")).RootAttribute("Active"), "1");
    // Leaves the box unchecked before the second profile is made, so finding it checked afterwards
    // shows that New sets it and does not just keep the last state.
    bench.chkActive.UserSetChecked(false);
    ASSERT_TRUE(SaveProfile(bench));
    EXPECT_EQ(ReadProfileFile(ProfilePath("Survey")).RootAttribute("Active"), "0");
    Create("Second", image);
    EXPECT_TRUE(bench.chkActive.Checked());
    ASSERT_TRUE(SaveProfile(bench));
    EXPECT_EQ(ReadProfileFile(ProfilePath("Second")).RootAttribute("Active"), "1");
}

TEST_F(NewCommand, UsesTheBoxSizesInUseAtTheNewCommand) {
    // Boxes larger than the default largest size, and the sizes raised after the window loaded (its
    // span limits came from the old sizes): New finds what it finds after a restart with them.
    FormOptions options = FormOfTwelveBoxes();
    // These boxes need the raised limits of 60 set below, so the form is generated here and the
    // fixture's own form is not used.
    options.innerSize = 44;
    options.lineWidths = {1};
    const auto image = ImagePath("big boxes.tif");
    WriteGroup4Tiff(GenerateBlankForm(options), image, 200);
    bench.settings.BoxMaxWidth = 60;
    bench.settings.BoxMaxHeight = 60;
    // Runs while the span limits on the bench are still the ones from before the sizes changed.
    // The second Create runs with the limits of 66, and equal lists show that the old limits had
    // no influence on the first.
    Create("Changed", image);
    ASSERT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    // Without this check, two profiles with no boxes would also pass the comparison at the end.
    EXPECT_GT(ReadProfileEntry(ProfilePath("Changed")).Boxes.size(), 0u);

    bench.BoxSpanLimitX = 66;  // as the window derives them when it loads with these sizes
    bench.BoxSpanLimitY = 66;
    Create("Restarted", image);
    EXPECT_EQ(OmrsText("Changed"), OmrsText("Restarted"));
}

TEST_F(NewCommand, EveryFormatOfTheFormGivesTheSameBoxes) {
    WriteGroup4Tiff(form, ImagePath("form.tif"), 200);
    Create("Reference", ImagePath("form.tif"));
    const std::string reference = OmrsText("Reference");
    // Ties the reference to the generated form, so the comparisons in the loop cannot succeed
    // merely because every format found nothing.
    ASSERT_EQ(ReadProfileEntry(ProfilePath("Reference")).Boxes.size(), form.expected.size());

    const InkPicture picture = PictureOfForm(form);
    // The first two cases store ink as 0 and the others leave that option at its default. The grey
    // PNG and the JPEG have no plain ink bit, so ink has to be decided from grey values, and still
    // the boxes must come out the same to the pixel.
    const struct {
        const char* file;
        ImageFormat format;
        WriteOptions options;
    } cases[] = {
        {"min-is-black.tif", ImageFormat::Tif, {.inkIsZero = true, .dpi = 200}},
        {"palette-black-white.png", ImageFormat::Png1, {.inkIsZero = true, .dpi = 200}},
        {"grey.png", ImageFormat::Png8, {.dpi = 200}},
        {"grey.jpg", ImageFormat::Jpg, {.dpi = 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteImage(picture, ImagePath(c.file), c.format, c.options);
        // The profile takes the whole file name, extension included, which keeps the profiles of
        // grey.png and grey.jpg apart.
        Create(c.file, ImagePath(c.file));
        // Messages add up over the loop, so a failure reported for one format also fails this
        // check for the formats after it.
        EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.at(0).text;
        EXPECT_EQ(OmrsText(c.file), reference);
        EXPECT_EQ(ReadProfileFile(ProfilePath(c.file)).RootAttribute("Image"), Utf8FromPath(ImagePath(c.file)));
    }
}

TEST_F(NewCommand, CancellingADialog) {
    WriteImage(Picture(0), ImagePath("old.tif"), ImageFormat::Tif);
    // The command asks about unsaved changes first, then for the profile file, then for the image,
    // and each case stops it one step later. Answers that should not be reached are scripted too:
    // in the first case both dialogs would succeed, so 0 and 0 show that the cancelled question
    // alone ended the command.
    const struct {
        const char* what;
        bool modified;
        PromptAnswer answer;  // to the question about unsaved changes
        bool saveChosen;
        bool imageChosen;
        int saveDialogs;
        int openDialogs;
    } cases[] = {
        {"question cancelled", true, PromptAnswer::Cancel, true, true, 0, 0},
        {"save dialog cancelled", false, PromptAnswer::Ok, false, true, 1, 0},
        {"image dialog cancelled", true, PromptAnswer::No, true, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile("Old", ImagePath("old.tif"), Boxes(2));
        const std::string oldText = ReadFileText(ProfilePath("Old"));
        // LoadProfile takes the file from this path, so it has to be set first. Reopening the old
        // profile in each round also undoes what the round before left behind.
        bench.OpenProfile.FilePath = ProfilePath("Old");
        ASSERT_TRUE(LoadProfile(bench));
        // Setting the flag directly brings up the question without a real edit, so the boxes in
        // memory still match the file.
        bench.OpenProfile.Modified = c.modified;
        prompter.shown.clear();
        prompter.answers = {c.answer};
        // A new object drops the recorded requests as well as the answers, so the counts below
        // belong to this case alone. A dialog left without an answer counts as cancelled.
        dialogs = ScriptedFileDialogs{};
        if (c.saveChosen) dialogs.saveAnswers = {ProfilePath("Fresh")};
        if (c.imageChosen) dialogs.openAnswers = {ImagePath("old.tif")};

        NewProfileCommand(bench, dialogs);
        EXPECT_EQ(static_cast<int>(dialogs.saveRequests.size()), c.saveDialogs);
        EXPECT_EQ(static_cast<int>(dialogs.openRequests.size()), c.openDialogs);
        EXPECT_FALSE(std::filesystem::exists(ProfilePath("Fresh")));
        // The question is the only message allowed; cancelling a dialog is not reported as a
        // failure.
        EXPECT_EQ(prompter.shown.size(), c.modified ? 1u : 0u);
        // The image dialog is the dividing line. Before it opens, the old profile must be
        // untouched; once it has opened, the old profile is already closed and cancelling does not
        // bring it back.
        if (c.openDialogs == 0) {
            // Nothing changed: the old profile is still open as it was.
            EXPECT_EQ(bench.OpenProfile.FilePath, ProfilePath("Old"));
            EXPECT_EQ(bench.OpenProfile.Modified, c.modified);
            EXPECT_EQ(bench.lvwSettings.Count(), 2);
            EXPECT_TRUE(bench.ImgEdit1.Displayed());
        } else {
            // The path and name just chosen stay; the view is empty and nothing is open, so Save
            // cannot write the old profile's boxes under the new name.
            EXPECT_EQ(bench.OpenProfile.FilePath, ProfilePath("Fresh"));
            EXPECT_EQ(bench.OpenProfile.ProfileName, "Fresh");
            EXPECT_TRUE(bench.ImgEdit1.ImageFile().empty());
            EXPECT_FALSE(bench.ImgEdit1.Displayed());
            EXPECT_EQ(bench.lvwSettings.Count(), 0);
            EXPECT_FALSE(SaveProfile(bench));
            EXPECT_FALSE(bench.MainToolbar.Enabled(ButtonKey::Save));
            EXPECT_FALSE(std::filesystem::exists(ProfilePath("Fresh")));
        }
        // This holds for the answer No as well: discarding the changes must not write to the old
        // file.
        EXPECT_EQ(ReadFileText(ProfilePath("Old")), oldText);
    }
}

TEST_F(NewCommand, UnreadableImageIsReportedAndCreatesNothing) {
    WriteFileText(ImagePath("broken.tif"), "not an image");
    Create("Broken", ImagePath("broken.tif"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "NewProfile");
    EXPECT_TRUE(Logged("NewProfile: " + prompter.shown[0].text));
    // The failure goes to the message box and the log; the status bar must not show that same
    // line.
    EXPECT_NE(bench.statusBar.Text(PanelKey::Message), "NewProfile: " + prompter.shown[0].text);
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("Broken")));
    EXPECT_FALSE(ProfileIsOpen(bench));
    EXPECT_FALSE(bench.MainToolbar.Enabled(ButtonKey::Save));
}

// Even at one bit per pixel, 100000 x 100000 pixels take 1,250,000,000 bytes, so decoding the page
// would push the peak far past the 100 MiB allowed at the end. The size has to be refused from the
// header.
TEST_F(NewCommand, AGiantPageIsRefusedBeforeDetectionDecodesIt) {
    const long long before = PeakMemoryBytes();
    WriteFileText(ImagePath("giant.tif"), GiantImageBytes(ImageFormat::Tif, 100000, 100000, 1));
    Create("Giant", ImagePath("giant.tif"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "NewProfile");
    EXPECT_EQ(prompter.shown[0].text.rfind("The page is 100000 x 100000 pixels, outside the 16-bit range", 0), 0u)
        << prompter.shown[0].text;
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("Giant")));
    // Detection reading the file itself (a TIFF with an accepted compression) checks it too.
    bench.CurrentImagePath = Utf8FromPath(ImagePath("giant.tif"));
    // Calling GetBoxes directly passes by the command and its own check, so the path and this
    // image control are set by hand. The Failure then reaches the caller as an exception, where
    // the command would have shown a message.
    bench.ImgAdmin2.SetImage(ImagePath("giant.tif"));
    EXPECT_THROW(GetBoxes(bench, ProfilePath("Giant")), Failure);
    EXPECT_LT(PeakMemoryBytes() - before, 100LL << 20);
}

TEST_F(NewCommand, APdfBlankMakesOneProfilePerPageAndOverwritesNothing) {
    // Size and box count differ from the fixture's form, so pages that were swapped or split twice
    // from the same source would show in the counts below.
    FormOptions options{.width = 1000, .height = 700, .dpi = 200, .boxes = 8, .seed = 9, .table = false};
    const GeneratedForm second = GenerateBlankForm(options);
    const auto scratch = bench.folders.Temp;
    WriteGroup4Tiff(form, scratch / "1.tif", 200);
    WriteGroup4Tiff(second, scratch / "2.tif", 200);
    JoinTiffPages({scratch / "1.tif", scratch / "2.tif"}, scratch / "both.tif");
    TiffToPdf(scratch / "both.tif", ImagePath("questionnaire.pdf"));
    // The capital extension checks that a PDF is recognised whatever the case of its ending.
    TiffToPdf(scratch / "1.tif", ImagePath("letter.PDF"));

    Create("Survey", ImagePath("questionnaire.pdf"));
    ASSERT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    // With several pages the chosen name serves only as a stem, and no profile carries it
    // unchanged.
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("Survey")));
    const GeneratedForm* pages[] = {&form, &second};
    for (int k = 1; k <= 2; ++k) {
        const std::string name = "Survey-p00" + std::to_string(k);
        SCOPED_TRACE(name);
        const auto image = ImagePath("questionnaire-p00" + std::to_string(k) + ".tif");
        // The page image records the stack it came from and its page, counted from 1. The
        // parentheses keep the macro from splitting its arguments at the comma inside the braces.
        EXPECT_EQ(ReadStackOrigin(image), (StackOrigin{"questionnaire.pdf", k}));
        const Profile entry = ReadProfileEntry(ProfilePath(name));
        EXPECT_EQ(entry.Boxes.size(), pages[k - 1]->expected.size());
        EXPECT_NE(ReadFileText(ProfilePath(name)).find("Image=\"" + Utf8FromPath(image) + "\""), std::string::npos);
        EXPECT_EQ(entry.DPI_X, 200);
        EXPECT_TRUE(Logged("Created Profile: " + name));
    }
    // The pages are made in order, and the last one stays open in the editor.
    EXPECT_EQ(bench.OpenProfile.ProfileName, "Survey-p002");
    EXPECT_TRUE(ProfileIsOpen(bench));

    // The same blank again: its page images are there, so nothing is split, made or overwritten.
    const std::string before = ReadFileText(ProfilePath("Survey-p001"));
    // No profile named Other exists, so the refusal can only come from the page images already in
    // the folder.
    Create("Other", ImagePath("questionnaire.pdf"));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "NewProfile");
    EXPECT_EQ(prompter.shown[0].text,
              "The stack questionnaire.pdf was not split: its page 1 would be questionnaire-p001.tif, which is already "
              "in ProfileImages. Nothing was overwritten; rename the stack or move that file away.");
    EXPECT_FALSE(std::filesystem::exists(ProfilePath("Other-p001")));
    // Survey-p002 was open before this call, so a refused New still closes the profile that was
    // open.
    EXPECT_FALSE(ProfileIsOpen(bench));
    // Numbered profiles that exist refuse the blank before its pages are split.
    std::filesystem::remove(ImagePath("questionnaire-p001.tif"));
    Create("Survey", ImagePath("questionnaire.pdf"));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_NE(prompter.shown[1].text.find("the profile Survey-p001.Tfp for its page 1 already exists"), std::string::npos)
        << prompter.shown[1].text;
    // The image removed above has not come back, which shows that the profile names are checked
    // before any page is written.
    EXPECT_FALSE(std::filesystem::exists(ImagePath("questionnaire-p001.tif")));
    EXPECT_EQ(ReadFileText(ProfilePath("Survey-p001")), before);

    // A PDF of one page makes the profile of the chosen name.
    Create("Letter", ImagePath("letter.PDF"));
    // The page image is numbered even for a single page; only the profile name goes without a
    // number.
    EXPECT_NE(ReadFileText(ProfilePath("Letter")).find("Image=\"" + Utf8FromPath(ImagePath("letter-p001.tif")) + "\""),
              std::string::npos);
}

}  // namespace
}  // namespace tallyfox
