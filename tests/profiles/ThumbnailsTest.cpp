// The thumbnail file and the strip: one first page per profile in list order (a placeholder page
// for an image that is missing or of another kind), captions and tool tips, and a click that opens
// its profile after the question about unsaved changes.
#include <gtest/gtest.h>

#include <filesystem>

#include "StoreFixture.h"
#include "controls/ControlKeys.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "profiles/PlaceholderPage.h"
#include "profiles/Thumbnails.h"
#include "window/ProfileProcedures.h"
#include "window/ThumbnailProcedures.h"

namespace tallyfox {
namespace {

using namespace test;

// The picture of a bitmap as the program made it (bit 1 dark).
InkPicture PictureOf(ImageHandle bitmap, const std::filesystem::path& scratch) {
    // Both sides of a comparison should be read back by TiffPage, so the bitmap takes a detour
    // through a file. Group 4 is lossless, so no pixel changes on the way. The picture is returned
    // by value, so the same scratch path can be used again in the next call.
    SaveGroup4Tiff(bitmap, scratch);
    return StoreFixture::TiffPage(scratch, 1);
}

struct Strip : StoreFixture {
    // Profiles A (four-page min-is-black TIFF, inactive), B (one-bit PNG with the palette black, white) and
    // C (greyscale JPEG), each with its own picture as first page.
    void ThreeProfiles() {
        const auto tif = ImagePath("a.tif");
        // Here bit 0 is the dark one. The thumbnail page must come out with bit 1 dark, so a copy
        // that ignores this setting would appear inverted.
        WriteImage(Picture(0), tif, ImageFormat::Tif, {.inkIsZero = true});
        TiffInspector pages;
        pages.SetImage(tif);
        const auto other = ImagePath("other.tif");
        WriteImage(Picture(3), other, ImageFormat::Tif);
        // The single page of other.tif is added three times, giving 1 + 3 = 4 pages. The added
        // pages show Picture(3), which no test expects, so taking any page but the first would be
        // noticed.
        pages.AppendPages(other);
        pages.AppendPages(other);
        pages.AppendPages(other);
        ASSERT_EQ(pages.PageCount(), 4);
        WriteImage(Picture(1), ImagePath("b.png"), ImageFormat::Png1, {.inkIsZero = true});
        WriteImage(Picture(2), ImagePath("c.jpg"), ImageFormat::Jpg);
        // The profiles have 1, 2 and 3 boxes, so the number of rows in lvwSettings tells which one
        // is open.
        WriteProfile("A", tif, Boxes(1), false);
        WriteProfile("B", ImagePath("b.png"), Boxes(2));
        WriteProfile("C", ImagePath("c.jpg"), Boxes(3));
    }
    std::filesystem::path ThumbnailFile() const { return bench.folders.Profiles / kThumbnailFileName; }
};

TEST_F(Strip, ThreeProfilesGiveThreePagesInListOrder) {
    ThreeProfiles();
    // No LoadProfiles call comes before this one: RefreshThumbnails fills the profile list itself
    // before it builds the pages.
    RefreshThumbnails(bench);
    ASSERT_EQ(bench.Profiles.size(), 3u);
    TiffInspector file;
    file.SetImage(ThumbnailFile());
    EXPECT_EQ(file.PageCount(), 3);
    EXPECT_EQ(file.Compression(), 5);  // Group 4
    // Pages count from 1 and k from 0. The images come from three formats, yet each page has to
    // equal its source picture exactly.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(CountDifferences(TiffPage(ThumbnailFile(), k + 1), Picture(k)), 0) << k;

    EXPECT_EQ(bench.ImgThumbnail1.Image(), ThumbnailFile());
    EXPECT_EQ(bench.ImgThumbnail1.Count(), 3);
    EXPECT_EQ(bench.ImgThumbnail1.CaptionPattern(), "Profile # of *");
    EXPECT_EQ(bench.ImgThumbnail1.Caption(2), "B");  // each thumbnail is captioned with its profile's name
    bench.ImgThumbnail1.SetNames({});
    // Without names the pattern is used: # becomes the number of the thumbnail and * the count, so
    // the second of three reads "Profile 2 of 3".
    EXPECT_EQ(bench.ImgThumbnail1.Caption(2), "Profile 2 of 3");
    for (const auto& entry : std::filesystem::directory_iterator(bench.folders.Profiles))  // no temporary file left
        EXPECT_TRUE(entry.path().extension() == ".Tfp" || entry.path().filename() == "Tallyfox_Profiles.tif") << entry.path();
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Strip, UnreadableImagesGetThePlaceholderPage) {
    WriteImage(Picture(0), ImagePath("a.tif"), ImageFormat::Tif);
    WriteProfile("A", ImagePath("a.tif"), Boxes(1));
    // Three different failures follow: a file that does not exist, a readable image of a kind not
    // accepted (BMP), and a PNG file without a picture in it. Each must cost only its own page and
    // keep its place in the order.
    WriteProfile("B & <moved>", ImagePath("moved.tif"), Boxes(1));
    WriteImage(Picture(2), ImagePath("c.bmp"), ImageFormat::Bmp);
    WriteProfile("C", ImagePath("c.bmp"), Boxes(1));
    WriteFileText(ImagePath("d.png"), "not a picture");
    WriteProfile("D", ImagePath("d.png"), Boxes(1));

    RefreshThumbnails(bench);
    ASSERT_EQ(bench.ImgThumbnail1.Count(), 4);
    const auto scratch = dir / "scratch.tif";
    EXPECT_EQ(CountDifferences(TiffPage(ThumbnailFile(), 1), Picture(0)), 0);
    const char* names[] = {"B & <moved>", "C", "D"};
    for (int k = 0; k < 3; ++k) {
        const InkPicture expected = PictureOf(PlaceholderPage(names[k]), scratch);
        // Page 1 belongs to A, so the first placeholder, with k = 0, is on page 2.
        EXPECT_EQ(CountDifferences(TiffPage(ThumbnailFile(), k + 2), expected), 0) << names[k];
        // Without this check two blank pages would also count as equal.
        EXPECT_GT(expected.InkCount(), 0);
    }
    // The pages for C and D may not be equal, which proves that the profile's name is drawn on
    // them.
    EXPECT_NE(CountDifferences(PictureOf(PlaceholderPage("C"), scratch), PictureOf(PlaceholderPage("D"), scratch)), 0);
    // The width counts characters, not bytes: "Größe" has 5 letters but 7 bytes in UTF-8 and still
    // fits into 6. "Formular" has 8 letters and is broken after 6; the rest, "ar", shares a line
    // with "A". The closing line is not wrapped, although it is longer than 6.
    EXPECT_EQ(PlaceholderLines("Größe Formular A", 6),
              (std::vector<std::string>{"Größe", "Formul", "ar A", "IMAGE NOT FOUND"}));
}

TEST_F(Strip, EmptyListLeavesTheStripEmpty) {
    RefreshThumbnails(bench);
    EXPECT_EQ(bench.ImgThumbnail1.Count(), 0);
    EXPECT_TRUE(bench.ImgThumbnail1.Image().empty());
    // A TIFF file cannot be without pages, so an empty list means no file at all.
    EXPECT_FALSE(std::filesystem::exists(ThumbnailFile()));
}

TEST_F(Strip, ClickOpensTheProfileAndHoverNamesIt) {
    ThreeProfiles();
    RefreshThumbnails(bench);
    ThumbnailClick(bench, 2);
    EXPECT_EQ(bench.OpenProfile.CurrentNumber, 2);
    EXPECT_EQ(bench.OpenProfile.FilePath, ProfilePath("B"));
    EXPECT_EQ(bench.lvwSettings.Count(), 2);
    EXPECT_EQ(bench.ImgThumbnail1.Selected(), 2);
    EXPECT_TRUE(bench.chkActive.Enabled());
    EXPECT_TRUE(bench.chkActive.Checked());
    EXPECT_TRUE(bench.CfgToolbar.ToolbarEnabled());
    EXPECT_TRUE(bench.CfgToolbar.Enabled(ButtonKey::Select));

    // A is inactive, so opening it after B makes the program clear the check box, and that must
    // not lower the count of 2 that B and C give.
    ThumbnailClick(bench, 1);
    EXPECT_EQ(bench.OpenProfile.FilePath, ProfilePath("A"));
    EXPECT_FALSE(bench.chkActive.Checked());
    EXPECT_EQ(bench.ActiveCount, 2);  // setting the box from the program counts nothing

    ThumbnailHover(bench, 3);
    EXPECT_EQ(bench.ImgThumbnail1.ToolTip(), "C");
    // Number 0 means that no thumbnail is under the pointer, and the tool tip of the last one has
    // to go.
    ThumbnailHover(bench, 0);
    EXPECT_EQ(bench.ImgThumbnail1.ToolTip(), "");
    // Valid numbers are 1 to 3, so 0 and 4 lie just outside on either side; both clicks are
    // ignored and A stays open.
    ThumbnailClick(bench, 0);
    ThumbnailClick(bench, 4);
    EXPECT_EQ(bench.OpenProfile.CurrentNumber, 1);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Strip, CancellingTheSaveQuestionKeepsTheOpenProfile) {
    ThreeProfiles();
    RefreshThumbnails(bench);
    ThumbnailClick(bench, 1);
    bench.OpenProfile.Modified = true;
    prompter.answers = {PromptAnswer::Cancel};
    ThumbnailClick(bench, 3);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Save changes to Profile <" + Utf8FromPath(ProfilePath("A")) + ">?");
    EXPECT_EQ(bench.OpenProfile.FilePath, ProfilePath("A"));
    EXPECT_EQ(bench.OpenProfile.CurrentNumber, 1);
    // The selection must stay on the open profile too; otherwise the strip would mark C while A's
    // boxes are shown.
    EXPECT_EQ(bench.ImgThumbnail1.Selected(), 1);
    EXPECT_TRUE(bench.OpenProfile.Modified);
    EXPECT_EQ(bench.lvwSettings.Count(), 1);
}

TEST_F(Strip, SavingOnTheQuestionStillOpensTheClickedProfile) {
    ThreeProfiles();
    RefreshThumbnails(bench);
    // A profile made since the list was built, modified; it sorts in front of the others.
    WriteProfile("0 New", ImagePath("b.png"), Boxes(4));
    // Opening by path leaves the list and the strip as they were, so they still have three entries
    // when the click comes.
    bench.OpenProfile.FilePath = ProfilePath("0 New");
    ASSERT_TRUE(LoadProfile(bench));
    bench.OpenProfile.Modified = true;
    prompter.answers = {PromptAnswer::Yes};
    // Number 2 means B only in the list as it is now. The save puts "0 New" in front, after which
    // 2 would be A and B is 3, so the clicked profile has to be remembered by something other than
    // its number.
    ThumbnailClick(bench, 2);  // B
    ASSERT_EQ(prompter.shown.size(), 1u);
    ASSERT_EQ(bench.Profiles.size(), 4u);
    EXPECT_EQ(bench.OpenProfile.FilePath, ProfilePath("B"));
    EXPECT_EQ(bench.lvwSettings.Count(), 2);
    EXPECT_EQ(bench.OpenProfile.CurrentNumber, 3);
    EXPECT_EQ(bench.ImgThumbnail1.Selected(), 3);
    EXPECT_TRUE(bench.chkActive.Checked());
}

TEST_F(Strip, RebuildingLeavesTheOpenProfilesCopyAlone) {
    ThreeProfiles();
    RefreshThumbnails(bench);
    ThumbnailClick(bench, 3);  // a JPEG, shown from Temp's temp.tif
    const auto shown = bench.folders.Temp / "temp.tif";
    ASSERT_EQ(bench.ImgEdit1.ImageFile(), shown);
    const std::string before = ReadFileText(shown);
    // Saving rebuilds the thumbnails, and C's JPEG has to be converted again for its page. That
    // conversion must not disturb temp.tif, which the image view is still showing.
    ASSERT_TRUE(SaveProfile(bench));
    EXPECT_EQ(ReadFileText(shown), before);
    EXPECT_EQ(bench.CurrentImagePath, Utf8FromPath(shown));
}

}  // namespace
}  // namespace tallyfox
