// The main window's layout rules. Each rectangle is worked out on its own from the window and the
// sizes of the controls it depends on; a negative width or height leaves that one out.
#include "window/WindowLayout.h"

#include <cmath>

namespace tallyfox {

namespace {

std::optional<TwipRect> Place(int left, int top, int width, int height) {
    if (width < 0 || height < 0) return std::nullopt;
    return TwipRect{left, top, width, height};
}

}  // namespace

LayoutPlacements LayOutMainWindow(const LayoutInput& in) {
    LayoutPlacements out;
    const int tb = in.toolbarHeight;
    out.Panes = Place(50, tb + 50, in.windowWidth - 200, in.windowHeight - in.statusBarHeight - tb - 750);
    // The image view spans the window but for the strip, the frame and the margins between them.
    const int viewWidth = in.windowWidth - in.frameWidth - in.thumbnailWidth - 300;
    out.ProgressBar1 = Place(viewWidth + in.thumbnailWidth - in.progressWidth + 150,
                             in.windowHeight - in.progressHeight - 685, in.progressWidth, in.progressHeight);
    return out;
}

int TwipsToPixels(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }
int PixelsToTwips(int pixels, double dpi) { return static_cast<int>(std::lround(pixels * 1440.0 / dpi)); }

}  // namespace tallyfox
