// The main window's layout rules in twips, and placements left out when they would be negative.
#include <gtest/gtest.h>

#include "window/WindowLayout.h"

using namespace tallyfox;

TEST(WindowLayout, PlacesControlsAndSkipsNegativeOnes) {
    LayoutInput in{.windowWidth = 18000, .windowHeight = 12000, .toolbarHeight = 420, .statusBarHeight = 300,
                   .checkHeight = 255, .checkWidth = 1500, .thumbnailWidth = 2000, .frameWidth = 3000,
                   .cfgToolbarHeight = 420, .progressHeight = 240, .progressWidth = 2000, .selectorHeight = 300};
    LayoutPlacements at = LayOutMainWindow(in);
    EXPECT_EQ(at.chkActive, (TwipRect{100, 470, 1500, 255}));
    EXPECT_EQ(at.ImgThumbnail1, (TwipRect{50, 725, 2000, 12000 - 300 - 420 - 255 - 800}));
    EXPECT_EQ(at.lvwReview, at.ImgThumbnail1);
    EXPECT_EQ(at.ImgEdit1, (TwipRect{2100, 470, 18000 - 3000 - 2000 - 300, 12000 - 300 - 420 - 750}));
    EXPECT_EQ(at.fraConfig, (TwipRect{18000 - 3000 - 150, 370, 3000, 12000 - 300 - 420 - 675}));
    EXPECT_EQ(at.CfgToolbar, (TwipRect{25, 120, 2950, 420}));
    EXPECT_EQ(at.lvwSettings, (TwipRect{10, 590, 2970, 10225 - 590}));
    EXPECT_EQ(at.ProgressBar1, (TwipRect{12700 + 2000 - 2000 + 150, 12000 - 240 - 685, 2000, 240}));
    EXPECT_EQ(at.Panes, (TwipRect{50, 470, 18000 - 200, 12000 - 300 - 420 - 750}));

    // A window too small for the strip, its list and the view still places the check box.
    in.windowHeight = 1500;
    in.windowWidth = 4000;
    at = LayOutMainWindow(in);
    EXPECT_FALSE(at.ImgThumbnail1.has_value());
    EXPECT_FALSE(at.lvwSettings.has_value());
    EXPECT_FALSE(at.ImgEdit1.has_value());
    EXPECT_EQ(at.Panes, (TwipRect{50, 470, 3800, 30}));
    EXPECT_TRUE(at.chkActive.has_value());
    EXPECT_TRUE(at.fraConfig.has_value());
    in.windowHeight = 1400;
    EXPECT_FALSE(LayOutMainWindow(in).Panes.has_value());
    EXPECT_EQ(TwipsToPixels(1440, 96), 96);
    EXPECT_EQ(PixelsToTwips(96, 96), 1440);
}
