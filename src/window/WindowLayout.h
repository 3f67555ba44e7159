#pragma once
// Where the main window puts the rectangles it places itself when it is resized, in twips (1/1440
// inch): the three panes (the splitter) and the progress bar over the status bar. The window height
// and width are the window's outer measures; positions are relative to its client area. A
// placement that would have a negative width or height fails and is left out; the other still
// happens. The controls inside the panes are laid out by the panes themselves.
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
    int thumbnailWidth = 0;     // ImgThumbnail1, the first pane's width
    int frameWidth = 0;         // fraConfig, the last pane's width
    int progressHeight = 0;     // ProgressBar1
    int progressWidth = 2000;
};

struct LayoutPlacements {
    // The three panes side by side, as the window shows them: the profile or review pane, ImgEdit1
    // and fraConfig, divided by a splitter the user can drag.
    std::optional<TwipRect> Panes;
    // Over the status bar's "Progress" panel, its right edge where the image view's ends.
    std::optional<TwipRect> ProgressBar1;
};

LayoutPlacements LayOutMainWindow(const LayoutInput& in);

// Twips to screen pixels and back at a logical resolution (pixels per inch).
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

}  // namespace tallyfox
