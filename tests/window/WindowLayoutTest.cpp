// The main window's layout rules in twips, and placements left out when they would be negative.
#include <gtest/gtest.h>

#include "window/WindowLayout.h"

using namespace tallyfox;

TEST(WindowLayout, PlacesControlsAndSkipsNegativeOnes) {
    LayoutInput in{.windowWidth = 18000, .windowHeight = 12000, .toolbarHeight = 420, .statusBarHeight = 300,
                   .thumbnailWidth = 2000, .frameWidth = 3000, .progressHeight = 240, .progressWidth = 2000};
    LayoutPlacements at = LayOutMainWindow(in);
    EXPECT_EQ(at.ProgressBar1, (TwipRect{12700 + 2000 - 2000 + 150, 12000 - 240 - 685, 2000, 240}));
    EXPECT_EQ(at.Panes, (TwipRect{50, 470, 18000 - 200, 12000 - 300 - 420 - 750}));

    // A window that still leaves the panes a height places them; one lower leaves them out.
    in.windowHeight = 1500;
    in.windowWidth = 4000;
    at = LayOutMainWindow(in);
    EXPECT_EQ(at.Panes, (TwipRect{50, 470, 3800, 30}));
    in.windowHeight = 1400;
    EXPECT_FALSE(LayOutMainWindow(in).Panes.has_value());
    EXPECT_EQ(TwipsToPixels(1440, 96), 96);
    EXPECT_EQ(PixelsToTwips(96, 96), 1440);
}
