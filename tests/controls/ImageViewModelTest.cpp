// The image view's model: coordinates, zoom and scrolling, groups and rectangles, the pointer
// gestures, and the events they raise, read back from the model and from a recorded event log.
#include "controls/ImageViewModel.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace tallyfox {
namespace {

// A model whose image is an A4 page at 300 dpi (no file needed), displayed in an 800 × 600
// viewport, with every event written to `log` as one line.
struct ViewFixture : ::testing::Test {
    ImageViewModel view{[](const std::filesystem::path&, std::string&) {
        return std::optional<ImageSize>(ImageSize{2480, 3508});
    }};
    std::vector<std::string> log;

    ViewFixture() {
        view.onMarkReported = [this](const MarkReport& r) {
            log.push_back("report " + std::to_string(r.button) + " " + std::to_string(r.shift) + " " +
                          std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                          std::to_string(r.width) + "," + std::to_string(r.height) + " " +
                          std::to_string(r.kind) + " " + r.group + (r.placed ? " placed" : ""));
        };
        view.onMarkChanged = [this](int kind, const std::string& group) {
            log.push_back("changed " + std::to_string(kind) + " " + group);
        };
        view.onDoubleClick = [this] { log.push_back("double-click"); };
        view.SetViewportSize(800, 600);
        view.SetImageFile("page.tif");
        view.Display();
    }

    void Drag(ViewPoint from, ViewPoint to, int button = 1, int shift = 0) {
        view.PointerPress(from, button, shift);
        view.PointerMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
        view.PointerRelease(to, button, shift);
    }
};

TEST(ViewGeometry, ConvertsBetweenViewAndImage) {
    struct Case {
        ViewTransform transform;
        ViewPoint view, image;
    };
    const Case cases[] = {
        {{100, 0, 0}, {12, 34}, {12, 34}},
        {{50, 10, 20}, {5, 6}, {30, 52}},
        {{200, 100, 0}, {0, 50}, {50, 25}},
        {{2, 0, 0}, {1, 1}, {50, 50}},
        {{6500, 650, 1300}, {0, 0}, {10, 20}},
    };
    for (const Case& c : cases) {
        const ViewPoint image = ViewToImage(c.view, c.transform);
        EXPECT_DOUBLE_EQ(image.x, c.image.x) << c.transform.zoom;
        EXPECT_DOUBLE_EQ(image.y, c.image.y) << c.transform.zoom;
        const ViewPoint back = ImageToView(c.image, c.transform);
        EXPECT_DOUBLE_EQ(back.x, c.view.x) << c.transform.zoom;
        EXPECT_DOUBLE_EQ(back.y, c.view.y) << c.transform.zoom;
    }
}

TEST(ViewGeometry, NegativeExtentsReachLeftAndUp) {
    struct Case {
        double left, top, width, height;
        ImageRect expected;
    };
    const Case cases[] = {
        {10, 20, 30, 40, {10, 20, 30, 40}},
        {100, 200, 40, -41, {100, 159, 40, 41}},  // a box drawn upward from its lower edge
        {100, 200, -40, 10, {60, 200, 40, 10}},
        {100, 200, -40, -10, {60, 190, 40, 10}},
        {5, 5, 0, 0, {5, 5, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizedRect(c.left, c.top, c.width, c.height), c.expected);
}

TEST_F(ViewFixture, ZoomIsKeptWithinItsRange) {
    const double cases[][2] = {{100, 100}, {2, 2}, {1, 2}, {-50, 2}, {6500, 6500}, {7000, 6500},
                               {37.5, 37.5}};
    for (const auto& c : cases) {
        view.SetZoom(c[0]);
        EXPECT_DOUBLE_EQ(view.Zoom(), c[1]) << c[0];
    }
    view.SetZoom(NAN);
    EXPECT_DOUBLE_EQ(view.Zoom(), 37.5);
}

TEST_F(ViewFixture, FitsPageAndWidthAndScalesThePage) {
    view.SetScrollOffsets(300, 300);
    view.FitToPage();
    EXPECT_DOUBLE_EQ(view.Zoom(), 100.0 * 600 / 3508);
    EXPECT_EQ(view.ScaledPageSize().height, 600);
    EXPECT_EQ(view.ScrollX(), 0);
    view.FitToWidth();
    EXPECT_DOUBLE_EQ(view.Zoom(), 100.0 * 800 / 2480);
    EXPECT_EQ(view.ScaledPageSize(), (ImageSize{800, 1132}));
    view.SetZoom(50);
    EXPECT_EQ(view.ScaledPageSize(), (ImageSize{1240, 1754}));
    EXPECT_EQ(view.ImageHeight(), 3508);
}

TEST_F(ViewFixture, ScrollOffsetsStayOnThePageAndZoomKeepsTheMiddle) {
    view.SetScrollOffsets(-5, 99999);
    EXPECT_EQ(view.ScrollX(), 0);
    EXPECT_EQ(view.ScrollY(), 3508 - 600);
    view.SetScrollOffsets(1000, 1000);
    const ViewPoint middle = ViewToImage({400, 300}, view.Transform());
    view.SetZoom(200);
    const ViewPoint after = ViewToImage({400, 300}, view.Transform());
    EXPECT_DOUBLE_EQ(after.x, middle.x);
    EXPECT_DOUBLE_EQ(after.y, middle.y);
    view.SetZoom(10);  // the whole page fits: nothing left to scroll
    EXPECT_EQ(view.ScrollX(), 0);
    EXPECT_EQ(view.ScrollY(), 0);
}

TEST_F(ViewFixture, GroupsAreCreatedMadeCurrentDeletedAndSelectedByName) {
    view.CreateGroup("1");
    view.DrawRectangle(100, 200, 40, -41);
    view.CreateGroup("2");
    view.DrawRectangle(300, 300, 20, 20);
    view.CreateGroup("1");  // already there: only made current
    EXPECT_EQ(view.Groups(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(view.CurrentGroup(), "1");
    EXPECT_FALSE(view.SetCurrentGroup("9"));
    EXPECT_EQ(view.CurrentGroup(), "1");

    view.SelectGroup("1");
    view.SelectGroup("0");  // unknown: nothing selected, nothing reported
    EXPECT_FALSE(view.SelectedGroup());
    view.SelectGroup("2");
    EXPECT_EQ(log, (std::vector<std::string>{"report 0 0 100,159,40,41 3 1", "report 0 0 300,300,20,20 3 2"}));

    view.DeleteSelectedAnnotations();
    EXPECT_TRUE(view.GroupAnnotations("2").empty());
    EXPECT_FALSE(view.SelectedGroup());
    view.DeleteGroup("1");
    EXPECT_EQ(view.Groups(), (std::vector<std::string>{"2"}));
    EXPECT_FALSE(view.CurrentGroup());
    EXPECT_TRUE(view.Annotations().empty());

    view.CreateGroup("3");  // an empty group is selected but has no mark to report
    log.clear();
    view.SelectGroup("3");
    EXPECT_EQ(view.SelectedGroup(), "3");
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewFixture, RectanglesAreKeptInImagePixelsAndScaleWithTheZoom) {
    view.SetZoom(50);
    view.SetScrollOffsets(10, 20);
    view.CreateGroup("7");
    view.DrawRectangle(5, 6, 30, 40);
    EXPECT_EQ(view.Annotations()[0].rect, (ImageRect{30, 52, 60, 80}));
    view.SelectGroup("7");
    view.SetZoom(200);
    view.SetScrollOffsets(0, 0);
    view.SelectGroup("7");
    EXPECT_EQ(log, (std::vector<std::string>{"report 0 0 5,6,30,40 3 7", "report 0 0 60,104,120,160 3 7"}));
}

TEST_F(ViewFixture, ToolsChooseTheStyleOfLaterRectangles) {
    EXPECT_FALSE(view.SetTool(2));
    EXPECT_TRUE(view.SetTool(4));
    EXPECT_TRUE(view.SetTool(1));  // the pointer keeps the style chosen last
    EXPECT_EQ(view.Tool(), 1);
    view.CreateGroup("0");
    view.DrawRectangle(10, 10, 10, 10);
    view.SetTool(3);
    view.DrawRectangle(30, 10, 10, 10);
    EXPECT_EQ(view.Annotations()[0].style, 4);
    EXPECT_EQ(view.Annotations()[1].style, 3);
}

TEST_F(ViewFixture, RectanglesWithoutACurrentGroupLandInTheUnnamedGroup) {
    view.DrawRectangle(10, 10, 10, 10);
    EXPECT_EQ(view.Groups(), (std::vector<std::string>{""}));
    EXPECT_EQ(view.Annotations()[0].group, "");
}

TEST_F(ViewFixture, PointerSelectsMovesAndResizesWithTheirEvents) {
    view.CreateGroup("1");
    view.DrawRectangle(100, 100, 40, 40);
    view.CreateGroup("2");
    view.DrawRectangle(300, 100, 40, 40);

    Drag({120, 120}, {120, 120}, 1, 1);  // a click selects and reports, nothing changed
    EXPECT_EQ(view.SelectedGroup(), "1");
    Drag({320, 120}, {330, 125});  // a drag moves by whole pixels
    EXPECT_EQ(view.SelectedGroup(), "2");
    EXPECT_EQ(view.GroupAnnotations("2")[0].rect, (ImageRect{310, 105, 40, 40}));
    Drag({350, 145}, {360, 165});  // the bottom-right handle of the selection
    EXPECT_EQ(view.GroupAnnotations("2")[0].rect, (ImageRect{310, 105, 50, 60}));
    Drag({310, 105}, {400, 200});  // the top-left handle dragged past the far corner
    EXPECT_EQ(view.GroupAnnotations("2")[0].rect, (ImageRect{360, 165, 40, 35}));
    Drag({600, 500}, {600, 500});  // empty page: nothing selected, nothing reported
    EXPECT_FALSE(view.SelectedGroup());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "report 1 1 100,100,40,40 3 1",
                       "report 1 0 310,105,40,40 3 2 placed", "changed 3 2",
                       "report 1 0 310,105,50,60 3 2 placed", "changed 3 2",
                       "report 1 0 360,165,40,35 3 2 placed", "changed 3 2",
                   }));
}

TEST_F(ViewFixture, SmallRectanglesKeepOnlyTheirCornerHandles) {
    view.CreateGroup("1");
    view.DrawRectangle(100, 100, 20, 20);
    view.SelectGroup("1");
    EXPECT_EQ(view.TargetAt({120, 120}).kind, PointerTarget::Kind::Handle);
    EXPECT_EQ(view.TargetAt({120, 120}).handle, 4);
    EXPECT_EQ(view.TargetAt({110, 100}).kind, PointerTarget::Kind::Body);  // no edge handle here
    view.SetZoom(400);
    view.SetScrollOffsets(0, 0);
    EXPECT_EQ(view.TargetAt({440, 400}).handle, 1);
}

// Handles are kHandleSize pixels, but never more than half the shorter side of the box on the
// screen, so a small box is still a box with its middle free for moving.
TEST_F(ViewFixture, HandlesAreNeverLargerThanTheBox) {
    struct Case {
        double width, height, side;
    };
    const Case cases[] = {{40, 40, 8}, {16, 40, 8}, {12, 30, 6}, {30, 5, 2.5}, {1, 1, 1}, {0, 0, 1}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ImageViewModel::HandleSide(c.width, c.height), c.side) << c.width;

    view.CreateGroup("1");
    view.DrawRectangle(100, 100, 10, 10);  // handles of 5 pixels
    view.SelectGroup("1");
    EXPECT_EQ(view.TargetAt({102, 102}).kind, PointerTarget::Kind::Handle);
    EXPECT_EQ(view.TargetAt({103.5, 103.5}).kind, PointerTarget::Kind::Body);
    Drag({105, 105}, {115, 110});  // the middle moves the box
    EXPECT_EQ(view.GroupAnnotations("1")[0].rect, (ImageRect{110, 105, 10, 10}));
}

TEST_F(ViewFixture, ZoomAboutAPointKeepsThatPointInPlace) {
    view.SetScrollOffsets(300, 500);
    for (const double zoom : {125.0, 31.0, 400.0, 6500.0, 2.0}) {
        const ViewPoint pointer{613, 87};
        const ViewPoint before = ViewToImage(pointer, view.Transform());
        view.ZoomAbout(zoom, pointer);
        EXPECT_EQ(view.Zoom(), zoom);
        const ViewPoint after = ImageToView(before, view.Transform());
        if (view.ScaledPageSize().width > 800 && view.ScaledPageSize().height > 600) {
            // Scroll offsets are whole pixels: the point stays within half a pixel.
            EXPECT_NEAR(after.x, pointer.x, 0.5) << zoom;
            EXPECT_NEAR(after.y, pointer.y, 0.5) << zoom;
        }
    }
    EXPECT_EQ(view.ScrollX(), 0);  // at 2 percent the page fits and nothing is scrolled
}

TEST_F(ViewFixture, ScrollingToAGroupBringsItIntoTheMiddleOnlyWhenOutOfSight) {
    view.CreateGroup("near");
    view.DrawRectangle(100, 100, 40, 40);
    view.CreateGroup("far");
    view.DrawRectangle(2000, 3000, 40, 40);
    view.ScrollToGroup("near");
    EXPECT_EQ(view.ScrollX(), 0);
    EXPECT_EQ(view.ScrollY(), 0);
    view.ScrollToGroup("far");
    EXPECT_EQ(view.ScrollX(), 2020 - 400);
    EXPECT_EQ(view.ScrollY(), 3020 - 300);
    view.ScrollToGroup("none");
    EXPECT_EQ(view.ScrollX(), 2020 - 400);
    view.SetZoom(50);
    view.ScrollToGroup("near");  // the box, at 50 percent on the screen, near the top left corner
    EXPECT_EQ(view.ScrollX(), 0);
    EXPECT_EQ(view.ScrollY(), 0);
}

TEST_F(ViewFixture, MovesFollowTheZoom) {
    view.SetZoom(50);
    view.CreateGroup("1");
    view.DrawRectangle(100, 100, 20, 20);  // image 200,200 40×40
    Drag({110, 110}, {120, 105});
    EXPECT_EQ(view.Annotations()[0].rect, (ImageRect{220, 190, 40, 40}));
    EXPECT_EQ(log.back(), "changed 3 1");
}

TEST_F(ViewFixture, DrawingToolsDrawIntoTheCurrentGroup) {
    view.CreateGroup("5");
    view.SetTool(4);
    Drag({200, 150}, {160, 100});  // dragged up and left
    Drag({10, 10}, {11, 11});      // too small to be a rectangle
    ASSERT_EQ(view.Annotations().size(), 1u);
    EXPECT_EQ(view.Annotations()[0].rect, (ImageRect{160, 100, 40, 50}));
    EXPECT_EQ(view.Annotations()[0].style, 4);
    EXPECT_EQ(view.SelectedGroup(), "5");
    EXPECT_FALSE(view.DraftRectangle());
    EXPECT_EQ(log, (std::vector<std::string>{"report 1 0 160,100,40,50 4 5 placed"}));
}

TEST_F(ViewFixture, DoubleClickCountsOnlyOnTheImage) {
    view.PointerDoubleClick({10, 10});
    view.SetZoom(10);  // the page is 248 × 351 on the screen now
    view.PointerDoubleClick({400, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"double-click"}));
}

TEST_F(ViewFixture, AHandlerMayRedrawTheMarkItWasToldAbout) {
    // A reviewed mark dragged away springs back: the handler deletes the group, creates it anew
    // and draws the original rectangle while the model is still finishing the gesture.
    view.CreateGroup("0");
    view.DrawRectangle(100, 100, 40, 40);
    view.onMarkChanged = [this](int kind, const std::string& group) {
        view.DeleteGroup(group);
        view.CreateGroup(group);
        view.SetTool(kind);
        view.DrawRectangle(100, 100, 40, 40);
        view.SetTool(1);
    };
    Drag({120, 120}, {200, 200});
    ASSERT_EQ(view.GroupAnnotations("0").size(), 1u);
    EXPECT_EQ(view.GroupAnnotations("0")[0].rect, (ImageRect{100, 100, 40, 40}));
}

TEST_F(ViewFixture, NewImageOrClearedDisplayDropsTheAnnotations) {
    view.CreateGroup("1");
    view.DrawRectangle(10, 10, 10, 10);
    view.SelectGroup("1");
    view.ClearDisplay();
    EXPECT_FALSE(view.Displayed());
    EXPECT_TRUE(view.Annotations().empty());
    EXPECT_TRUE(view.Groups().empty());
    view.PointerPress({10, 10}, 1, 0);  // nothing shown: the pointer does nothing
    view.SetTool(3);
    Drag({10, 10}, {50, 50});
    EXPECT_TRUE(view.Annotations().empty());

    view.Display();
    view.CreateGroup("1");
    view.DrawRectangle(10, 10, 10, 10);
    view.SetImageFile("");
    EXPECT_TRUE(view.Annotations().empty());
    EXPECT_EQ(view.ImageHeight(), 0);
    EXPECT_FALSE(view.Displayed());
}

TEST(ImageViewProbe, ReadsTheSizeOrSaysWhyNot) {
    test::TempDir dir;
    FIBITMAP* page = FreeImage_Allocate(123, 45, 1);
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, page, (dir / "blank page.png").string().c_str(), 0));
    FreeImage_Unload(page);
    test::WriteFileText(dir / "noise.png", "not an image at all");
    test::WriteFileText(dir / "empty.tif", "");

    ImageViewModel view;
    view.SetImageFile(dir / "blank page.png");
    EXPECT_EQ(view.PixelSize(), (ImageSize{123, 45}));
    EXPECT_TRUE(view.ImageProblem().empty());
    for (const char* name : {"noise.png", "empty.tif", "missing.bmp"}) {
        view.SetImageFile(dir / name);
        EXPECT_EQ(view.PixelSize(), (ImageSize{0, 0})) << name;
        EXPECT_NE(view.ImageProblem().find(name), std::string::npos) << view.ImageProblem();
        view.FitToPage();  // no page: nothing to fit, nothing breaks
        EXPECT_DOUBLE_EQ(view.Zoom(), 100);
    }
    // A size given with the file (a page just decoded) is taken without a probe, and clears what
    // the last file left.
    int probes = 0;
    ImageViewModel counted{[&](const std::filesystem::path&, std::string& problem) {
        ++probes;
        problem = "no such page";
        return std::optional<ImageSize>();
    }};
    counted.SetImageFile("gone.tif");
    counted.CreateGroup("1");
    counted.DrawRectangle(10, 10, 10, 10);
    const std::uint64_t serial = counted.ImageSerial();
    counted.SetImageFile("page.tif", {1700, 2200});
    EXPECT_EQ(probes, 1);
    EXPECT_EQ(counted.PixelSize(), (ImageSize{1700, 2200}));
    EXPECT_TRUE(counted.ImageProblem().empty());
    EXPECT_TRUE(counted.Annotations().empty());
    EXPECT_EQ(counted.ImageFile(), std::filesystem::path("page.tif"));
    EXPECT_EQ(counted.ImageSerial(), serial + 1);
}

}  // namespace
}  // namespace tallyfox
