#pragma once
// Where the main window's controls go when the window is resized, in twips (1/1440 inch). The
// window height and width are the window's outer measures; positions are relative to its client
// area, and those of CfgToolbar and lvwSettings to the frame fraConfig. A placement that would
// give a control a negative width or height fails and is left out; the others still happen.
#include <optional>

namespace tallyfox {

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

// The measures the layout reads: the window's and the controls' own sizes.
struct LayoutInput {
    int windowWidth = 0;
    int windowHeight = 0;
    int toolbarHeight = 0;      // MainToolbar
    int statusBarHeight = 0;
    int checkHeight = 0;        // chkActive
    int checkWidth = 0;
    int thumbnailWidth = 0;     // ImgThumbnail1
    int frameWidth = 0;         // fraConfig
    int cfgToolbarHeight = 0;
    int progressHeight = 0;     // ProgressBar1
    int progressWidth = 2000;
    int selectorHeight = 0;     // cboProfiles
};

struct LayoutPlacements {
    std::optional<TwipRect> chkActive;
    std::optional<TwipRect> cboProfiles;
    std::optional<TwipRect> ImgThumbnail1;
    std::optional<TwipRect> lvwReview;
    std::optional<TwipRect> ImgEdit1;
    std::optional<TwipRect> fraConfig;
    std::optional<TwipRect> CfgToolbar;   // within fraConfig
    std::optional<TwipRect> lvwSettings;  // within fraConfig
    std::optional<TwipRect> ProgressBar1;
    // The three panes side by side, as the window shows them: the profile or review pane, ImgEdit1
    // and fraConfig, divided by a splitter the user can drag. They take the height of ImgEdit1
    // and reach from the left edge of the strip to the right edge of the frame.
    std::optional<TwipRect> Panes;
};

LayoutPlacements LayOutMainWindow(const LayoutInput& in);

// Twips to screen pixels and back at a logical resolution (pixels per inch).
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

}  // namespace tallyfox
