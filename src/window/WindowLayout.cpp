// The main window's layout rules. Each control's rectangle is worked out on its own from the window
// and the sizes of the controls it depends on; a negative width or height leaves that one out.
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

    const int stripTop = tb + in.checkHeight + 50;
    const int stripHeight = in.windowHeight - in.statusBarHeight - tb - in.checkHeight - 800;
    out.ImgThumbnail1 = Place(50, stripTop, in.thumbnailWidth, stripHeight);
    out.lvwReview = out.ImgThumbnail1;
    out.chkActive = Place(100, tb + 50, in.checkWidth, in.checkHeight);
    out.cboProfiles = Place(50, tb + 50, in.thumbnailWidth, in.selectorHeight);

    const int viewWidth = in.windowWidth - in.frameWidth - in.thumbnailWidth - 300;
    out.ImgEdit1 = Place(in.thumbnailWidth + 100, tb + 50, viewWidth,
                         in.windowHeight - in.statusBarHeight - tb - 750);

    const int frameTop = tb - 50;
    out.fraConfig = Place(in.windowWidth - in.frameWidth - 150, frameTop, in.frameWidth,
                          in.windowHeight - in.statusBarHeight - tb - 675);
    const int cfgTop = frameTop - 250;
    out.CfgToolbar = Place(25, cfgTop, in.frameWidth - 50, in.cfgToolbarHeight);
    out.lvwSettings = Place(10, cfgTop + in.cfgToolbarHeight + 50, in.frameWidth - 30, stripHeight - 590);

    out.Panes = Place(50, tb + 50, in.windowWidth - 200, in.windowHeight - in.statusBarHeight - tb - 750);

    out.ProgressBar1 = Place(viewWidth + in.thumbnailWidth - in.progressWidth + 150,
                             in.windowHeight - in.progressHeight - 685, in.progressWidth, in.progressHeight);
    return out;
}

int TwipsToPixels(int twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }
int PixelsToTwips(int pixels, double dpi) { return static_cast<int>(std::lround(pixels * 1440.0 / dpi)); }

}  // namespace tallyfox
