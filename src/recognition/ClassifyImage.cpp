// Classifying a page by the outlines of sampled profile boxes.
//
// The search window of a box is (w + 1) x (h + 1) cells; at each offset the page cells on the
// outline of the (clamped) page rectangle are copied into it, one-cell gaps on the window's outer
// rows and columns are bridged, and the set cells of the window outline are counted. Only the four
// outer lines of the window matter to the bridging and the count, so they are read straight from
// the page into a small line buffer instead of filling a whole window: window cell (i, j) of an
// outer line holds page cell (x1 + i, y1 + j) when i <= x2 - x1 and j <= y2 - y1, else nothing
// (a page rectangle clamped at the page's left or bottom edge is narrower than the window). Bridging
// is order-free (a cell it sets never completes another gap), so a line's count is the number of
// cells that are set or lie between two set cells. A window whose count can no longer reach the
// score is left as soon as that is certain. On a page whose resolution differs from the profile's,
// the count is compared with the perimeter of the scaled box: the profile box's own perimeter would
// make a page scanned coarser than its profile unrecognisable and a finer one match far too easily.
#include "recognition/ClassifyImage.h"

#include <algorithm>

#include "app/Failure.h"
#include "app/Numbers.h"
#include "app/ReportFailure.h"
#include "app/Workbench.h"

namespace tallyfox {

namespace {

std::vector<BoxShift> MakeRingOffsets() {
    std::vector<BoxShift> offsets;
    offsets.reserve(kSearchVisits);
    offsets.push_back({0, 0});
    for (int16_t r = 1; r <= kShiftSearchRadius; ++r) {
        const auto add = [&](int dx, int dy) { offsets.push_back({static_cast<int16_t>(dx), static_cast<int16_t>(dy)}); };
        for (int dy = 0; dy <= r; ++dy) add(-r, dy);
        for (int dx = -r + 1; dx <= r; ++dx) add(dx, r);
        for (int dy = r - 1; dy >= -r; --dy) add(r, dy);
        for (int dx = r - 1; dx >= -r; --dx) add(dx, -r);
        for (int dy = -r + 1; dy <= 0; ++dy) add(-r, dy);
    }
    return offsets;
}

// Cells of a window line that count: every cell that is set or closes a one-cell gap between two
// set neighbours, over the line's inner cells, plus both ends when `withEnds`.
int LineCount(const uint8_t* c, int n, bool withEnds) {
    int count = 0;
    if (withEnds) count += (n == 1) ? c[0] : c[0] + c[n - 1];
    for (int i = 1; i < n - 1; ++i) count += c[i] | (c[i - 1] & c[i + 1]);
    return count;
}

class OutlineSearch {
public:
    OutlineSearch(const PageBitmap& page) : page_(page) {
        const bool filled = page.PaddedWidth > 0 && page.PageHeight > 0 &&
                            page.InkMatrix.size() >= static_cast<size_t>(page.PaddedWidth) * page.PageHeight;
        width_ = filled ? std::min<int32_t>(page.PageWidth, page.PaddedWidth) : 0;
        height_ = filled ? page.PageHeight : 0;
    }

    bool Find(const OmrBox& box, ScaleFactors scale, BoxShift& found) {
        const double H = page_.PageHeight;
        const int lowerRow = RoundToInt16(H - box.T * static_cast<double>(scale.sy));
        const int upperRow = RoundToInt16(H - box.B * static_cast<double>(scale.sy));
        const int yT = std::max(0, lowerRow);
        const int yB = std::max(0, upperRow);
        const int xL = RoundToInt16(box.L * static_cast<double>(scale.sx));
        const int xR = RoundToInt16(box.R * static_cast<double>(scale.sx));
        w_ = xR - xL;
        h_ = yB - yT;
        // A box whose edges are given the wrong way round has no window to search.
        if (w_ < 0 || h_ < 0) return false;
        // The outline expected on a page of another resolution is the scaled box's; at scale 1 it is
        // the profile box's own perimeter.
        const bool unscaled = scale.sx == 1.0f && scale.sy == 1.0f;
        const int16_t perimeter =
            unscaled ? box.Perimeter : CheckedInt16(2LL * ((xR - xL) + (upperRow - lowerRow)) - 4);
        const int needed = NeededCount(perimeter);
        if (needed < 0) return false;
        line_.assign(static_cast<size_t>(std::max(w_, h_)) + 1, 0);

        for (const BoxShift& offset : RingOffsets()) {
            const int left = xL + offset.Dx, right = xR + offset.Dx;
            const int lower = yT + offset.Dy, upper = yB + offset.Dy;
            if (left < -32768 || right > 32767 || lower < -32768 || upper > 32767) throw Failure("Overflow");
            x1_ = std::max(0, left);
            y1_ = std::max(0, lower);
            pw_ = std::max(0, right) - x1_;
            ph_ = std::max(0, upper) - y1_;
            if (Score(needed)) {
                found = offset;
                return true;
            }
        }
        return false;
    }

private:
    // The smallest count whose score count / perimeter, in single precision, reaches the ratio;
    // -1 when no count can (a negative perimeter, or one the outline cannot fill).
    int NeededCount(int16_t perimeter) const {
        const int most = (w_ == 0 && h_ == 0) ? 1 : (w_ == 0 || h_ == 0) ? std::max(w_, h_) + 1 : 2 * (w_ + h_);
        if (perimeter < 0) return -1;
        if (perimeter == 0) return 1;  // any ink gives an infinite score
        int c = std::max(0, static_cast<int>(0.9 * perimeter) - 2);
        while (c <= most && !(static_cast<float>(static_cast<double>(c) / perimeter) >= kOutlineMatchRatio)) ++c;
        return c <= most ? c : -1;
    }

    uint8_t Cell(int x, int y) const {
        return (x < width_ && y < height_) ? page_.InkMatrix[static_cast<size_t>(y) * page_.PaddedWidth + x] : 0;
    }

    // Window row j (0 or h) into the line buffer.
    const uint8_t* Row(int j) {
        const int y = y1_ + j;
        const bool present = j <= ph_ && y < height_;
        for (int i = 0; i <= w_; ++i) line_[i] = (present && i <= pw_) ? Cell(x1_ + i, y) : 0;
        return line_.data();
    }

    // Window column i (0 or w) into the line buffer.
    const uint8_t* Column(int i) {
        const int x = x1_ + i;
        const bool present = i <= pw_ && x < width_;
        for (int j = 0; j <= h_; ++j) line_[j] = (present && j <= ph_) ? Cell(x, y1_ + j) : 0;
        return line_.data();
    }

    bool Score(int needed) {
        const int rowInner = std::max(0, w_ - 1);
        const int columnCells = h_ + 1;
        int remaining = rowInner * (h_ > 0 ? 2 : 1) + columnCells * (w_ > 0 ? 2 : 1);
        int count = 0;
        const auto take = [&](int lineCount, int lineCells) {
            count += lineCount;
            remaining -= lineCells;
            return count + remaining >= needed;
        };
        if (!take(LineCount(Row(0), w_ + 1, false), rowInner)) return false;
        if (!take(LineCount(Column(0), h_ + 1, true), columnCells)) return false;
        if (w_ > 0 && !take(LineCount(Column(w_), h_ + 1, true), columnCells)) return false;
        if (h_ > 0 && !take(LineCount(Row(h_), w_ + 1, false), rowInner)) return false;
        return count >= needed;
    }

    const PageBitmap& page_;
    int width_ = 0;
    int height_ = 0;
    int w_ = 0, h_ = 0, x1_ = 0, y1_ = 0, pw_ = 0, ph_ = 0;
    std::vector<uint8_t> line_;
};

}  // namespace

ScaleFactors ScaleFor(const Profile& profile, const PageBitmap& page) {
    ScaleFactors s;
    if (profile.DPI_X >= 1 && page.ImageDpiX > 0) s.sx = static_cast<float>(static_cast<double>(page.ImageDpiX) / profile.DPI_X);
    if (profile.DPI_Y >= 1 && page.ImageDpiY > 0) s.sy = static_cast<float>(static_cast<double>(page.ImageDpiY) / profile.DPI_Y);
    return s;
}

int BoxCountOf(const Profile& profile) {
    return std::clamp<int>(profile.Count, 0, static_cast<int>(profile.Boxes.size()));
}

int16_t SampleStep(int n) {
    const int k = std::max(1, std::min(kMaxSampleIntervals, n - 1));
    return std::max<int16_t>(1, RoundToInt16(static_cast<double>(n - 1) / k));
}

const std::vector<BoxShift>& RingOffsets() {
    static const std::vector<BoxShift> offsets = MakeRingOffsets();
    return offsets;
}

bool FindBoxOutline(const PageBitmap& page, const OmrBox& box, ScaleFactors scale, BoxShift& found) {
    OutlineSearch search(page);
    return search.Find(box, scale, found);
}

std::string FormatConfidence(int16_t confidence) { return std::to_string(confidence) + ".00"; }

Classification ClassifyPage(const PageBitmap& page, const std::vector<Profile>& profiles,
                            const std::string& imageName, std::vector<ProfileMatch>& table) {
    table.assign(profiles.size(), ProfileMatch{});
    OutlineSearch search(page);
    bool anyFound = false;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const Profile& profile = profiles[i];
        ProfileMatch& match = table[i];
        match.Shifts.assign(static_cast<size_t>(std::max<int>(profile.Count, 0)) + 1, BoxShift{});
        const int n = BoxCountOf(profile);
        if (n == 0 || !profile.Active) continue;
        const ScaleFactors scale = ScaleFor(profile, page);
        const int step = SampleStep(n);
        for (int m = 0; m <= n - 1; m += step) {
            BoxShift shift;
            if (search.Find(profile.Boxes[m], scale, shift)) {
                ++match.Matched;
                match.Shifts[m] = shift;
                anyFound = true;
            }
            ++match.Sampled;
        }
    }

    Classification outcome;
    const std::string image = "Image [" + imageName + "] ";
    if (!anyFound) {
        outcome.LogLine = image + "unclassified";
        return outcome;
    }
    size_t best = 0;
    int16_t bestConfidence = 0;
    for (size_t i = 0; i < profiles.size(); ++i) {
        if (!profiles[i].Active || BoxCountOf(profiles[i]) == 0) continue;
        const int16_t confidence = RoundToInt16(100.0 * table[i].Matched / table[i].Sampled);
        if (confidence > bestConfidence) {
            best = i;
            bestConfidence = confidence;
        }
    }
    table[best].Confidence = bestConfidence;
    outcome.Best = static_cast<int16_t>(best);
    const std::string& name = profiles[best].Name;
    if (bestConfidence < kMinConfidence) {
        outcome.LogLine = image + "unclassified as [" + name + "] with LOW confidence [" +
                          FormatConfidence(bestConfidence) + "] ";
    } else {
        outcome.LogLine = image + "classified as [" + name + "] with confidence [" + FormatConfidence(bestConfidence) + "] ";
        outcome.Index = static_cast<int16_t>(best);
    }
    return outcome;
}

int16_t ApplyClassification(Workbench& bench, const Classification& outcome) {
    bench.log.WriteProcessLog(outcome.LogLine, true);
    return outcome.Index;
}

int16_t ClassifyImage(Workbench& bench) {
    try {
        const Classification outcome = ClassifyPage(bench.page, bench.Profiles, bench.CurrentImagePath, bench.ProfileMatch);
        return ApplyClassification(bench, outcome);
    } catch (...) {
        ReportFailure(bench.prompter, bench.log, LogKind::Process, "ClassifyImage", DescribeCurrentException());
        return -1;
    }
}

}  // namespace tallyfox
