// Drawing answer sheets and scanning them: every length is given at 200 dpi and scaled by the
// sheet's resolution. A scan maps each output cell back onto the sheet (undoing the shift, the
// turn and the scale) and takes the sheet's ink there; coarser scans take the majority of four
// sample points per cell, as a scanner's threshold of the grey average would.
#include "support/ScanConditions.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace tallyfox::test {

namespace {

// A sheet is drawn once, marked on a copy and then resampled into a page bitmap. BlankSheet
// records each box as it draws it, and the index in that list ties together the names in
// ProfileOfSheet, the marks in MarkSheet and the positions tested by BoxOnScan. Sheets keep row 0
// at the top; ScanSheet reverses the rows only when it fills the page at the end. Layout, pen
// wobble and scan noise take their random numbers from separately seeded generators, so adding or
// reordering draws within one of them alters what follows there.
constexpr double kPi = 3.14159265358979323846;

// Takes its corners in either order, both included, and clips to the sheet, so the callers may
// draw past the edges.
void Fill(Sheet& s, int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, std::min(y0, y1)); y <= std::min(s.height - 1, std::max(y0, y1)); ++y)
        for (int x = std::max(0, std::min(x0, x1)); x <= std::min(s.width - 1, std::max(x0, x1)); ++x) s.At(x, y) = 1;
}

// A straight line `thick` cells wide.
void Line(Sheet& s, double x0, double y0, double x1, double y1, int thick) {
    // One step more than the longer extent keeps each step below one cell, so the line has no
    // gaps, and a line of zero length still divides by 1. From (0,0) to (10,4) there are 11 steps
    // of 10/11 cell across. Thickness grows to the right and downwards from the path.
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)), y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
        Fill(s, x, y, x + thick - 1, y + thick - 1);
    }
}

// Text-like words: stems and bars of letter height, never closing a box-shaped outline.
void Words(Sheet& s, std::mt19937& rng, int x0, int x1, int base, double u) {
    // A letter is a single stem, about one in three with a bar at the height of the short stems.
    // The bar ends 6 units along and the next stem starts at 9, which keeps the shapes open.
    const int stem = std::max(1, static_cast<int>(std::lround(2 * u)));
    int x = x0;
    while (x < x1 - static_cast<int>(12 * u)) {
        const int letters = 2 + static_cast<int>(rng() % 5);
        for (int i = 0; i < letters && x < x1 - static_cast<int>(8 * u); ++i) {
            const int tall = static_cast<int>((rng() % 2 ? 14 : 9) * u);
            Fill(s, x, base - tall, x + stem - 1, base);
            if (rng() % 3 == 0) Fill(s, x, base - static_cast<int>(9 * u), x + static_cast<int>(6 * u), base - static_cast<int>(9 * u) + stem - 1);
            x += static_cast<int>(9 * u);
        }
        x += static_cast<int>(8 * u);
    }
}

void DrawBox(Sheet& s, int L, int B, int R, int T, int line) {
    Fill(s, L - line + 1, B - line + 1, R + line - 1, B);
    Fill(s, L - line + 1, T, R + line - 1, T + line - 1);
    Fill(s, L - line + 1, B, L, T);
    Fill(s, R, B, R + line - 1, T);
}

OmrBox MakeBox(int L, int B, int R, int T) {
    OmrBox box;
    box.L = static_cast<int16_t>(L);
    box.R = static_cast<int16_t>(R);
    box.B = static_cast<int16_t>(B);
    box.T = static_cast<int16_t>(T);
    // Must follow the four edges, which it is computed from. They are stored in 16 bits, so sheet
    // coordinates have to stay below 32768.
    box.Perimeter = BoxPerimeter(box);
    return box;
}

// A letter-size sheet of paper.
Sheet EmptySheet(int dpi) {
    Sheet s;
    s.dpi = dpi;
    // 8.5 by 11 inches: 1700 x 2200 cells at 200 dpi, 2550 x 3300 at 300 dpi.
    s.width = static_cast<int>(std::lround(1700 * dpi / 200.0));
    s.height = static_cast<int>(std::lround(2200 * dpi / 200.0));
    s.ink.assign(static_cast<size_t>(s.width) * s.height, 0);
    return s;
}

}  // namespace

// Boxes are recorded column by column, within a column row by row, and within a row from left to
// right, with the edge boxes last. Marks and profile names depend on this order.
Sheet BlankSheet(const SheetOptions& options) {
    const double u = options.dpi / 200.0;
    Sheet s = EmptySheet(options.dpi);
    std::mt19937 rng(options.layoutSeed);
    const int line = std::max(1, static_cast<int>(std::lround(2 * u)));
    const int side = static_cast<int>(std::lround(options.boxSide * u));
    const auto box = [&](int L, int B) {
        DrawBox(s, L, B, L + side, B + side, line);
        if (options.lettersInside) {
            // A letter A, as on sheets that name their answers inside the boxes.
            const double cx = L + side / 2.0, top = B + 5 * u, bottom = B + side - 5 * u;
            const int thin = std::max(1, static_cast<int>(std::lround(u)));
            Line(s, cx, top, cx - 5 * u, bottom, thin);
            Line(s, cx, top, cx + 5 * u, bottom, thin);
            // At half height the legs stand 2.5 units from the centre, so a bar reaching 3 units
            // each way meets both.
            Line(s, cx - 3 * u, (top + bottom) / 2 + 1, cx + 3 * u, (top + bottom) / 2 + 1, thin);
        }
        s.boxes.push_back(MakeBox(L, B, L + side, B + side));
    };
    // Title, ruling and an introduction.
    Words(s, rng, static_cast<int>(120 * u), static_cast<int>(900 * u), static_cast<int>(110 * u), 1.6 * u);
    Fill(s, static_cast<int>(100 * u), static_cast<int>(150 * u), static_cast<int>(1600 * u), static_cast<int>(150 * u) + line - 1);
    for (int r = 0; r < 2; ++r)
        Words(s, rng, static_cast<int>(120 * u), static_cast<int>(1580 * u), static_cast<int>((200 + 30 * r) * u), u);
    // Two columns of questions; the layout seed moves the columns, the row pitch and the answers.
    const int pitch = static_cast<int>(std::lround((options.rowPitch > 0 ? options.rowPitch : options.layoutSeed % 2 ? 42 : 47) * u));
    const int columnShift = static_cast<int>((options.columnShift >= 0 ? options.columnShift : options.layoutSeed * 37 % 90) * u);
    for (int column = 0; column < options.columns; ++column) {
        const int x0 = static_cast<int>((120 + options.columnPitch * column) * u) + columnShift;
        const int answers = options.answers > 0 ? options.answers : 4 + static_cast<int>((options.layoutSeed + column) % 2);
        for (int row = 0; row < options.rows; ++row) {
            const int B = static_cast<int>(options.firstRow * u) + row * pitch;
            // Ends this column only, before a box would come within 120 units of the lower edge.
            if (B + side > s.height - static_cast<int>(120 * u)) break;
            Words(s, rng, x0, x0 + static_cast<int>((options.labelWidth - 30) * u), B + side - static_cast<int>(3 * u), u);
            // Every second answer moves 6 units to the right, so the spacing is uneven: with an
            // answer pitch of 60 the boxes start at 0, 66, 120 and 186 past the label.
            for (int a = 0; a < answers; ++a)
                box(x0 + static_cast<int>((options.labelWidth + options.answerPitch * a + (a % 2) * 6) * u), B);
        }
    }
    // Boxes close to the page edges.
    if (options.edgeBoxes) {
        // Lower left, lower right and upper right corners of the sheet as seen.
        const int margin = static_cast<int>(14 * u);
        box(margin, s.height - margin - side);
        box(s.width - margin - side, s.height - margin - side);
        box(s.width - margin - side, static_cast<int>(60 * u));
    }
    return s;
}

// Nothing is added to the sheet's box list, although the table cells look like boxes. The grid is
// drawn over the running text, so words cross its cells.
Sheet TextSheet(const SheetOptions& options) {
    const double u = options.dpi / 200.0;
    Sheet s = EmptySheet(options.dpi);
    std::mt19937 rng(options.layoutSeed + 100);
    for (int base = static_cast<int>(150 * u); base < s.height - static_cast<int>(150 * u); base += static_cast<int>(34 * u))
        Words(s, rng, static_cast<int>(150 * u), static_cast<int>(1550 * u), base, u);
    // A table grid of cells about the size of a box.
    const int cell = static_cast<int>(40 * u);
    // Eight rows of cells need nine lines, and twelve columns need thirteen. The lines are two
    // cells thick at any resolution.
    for (int i = 0; i <= 8; ++i) {
        Fill(s, static_cast<int>(200 * u), static_cast<int>(1000 * u) + i * cell, static_cast<int>(200 * u) + 12 * cell,
             static_cast<int>(1000 * u) + i * cell + 1);
    }
    for (int j = 0; j <= 12; ++j)
        Fill(s, static_cast<int>(200 * u) + j * cell, static_cast<int>(1000 * u), static_cast<int>(200 * u) + j * cell + 1,
             static_cast<int>(1000 * u) + 8 * cell);
    return s;
}

// Coordinates are taken over unscaled, so the sheet's own resolution must go with them. Names
// start at 1: box 0 is Q1.
Profile ProfileOfSheet(const Sheet& blank, const std::string& name) {
    Profile profile;
    profile.Name = name;
    profile.Active = true;
    profile.DPI_X = profile.DPI_Y = static_cast<int16_t>(blank.dpi);
    profile.Boxes = blank.boxes;
    for (size_t i = 0; i < profile.Boxes.size(); ++i) profile.Boxes[i].Name = "Q" + std::to_string(i + 1);
    profile.Count = static_cast<int16_t>(profile.Boxes.size());
    return profile;
}

Sheet MarkSheet(const Sheet& blank, const std::vector<bool>& marks, ScanMark kind, unsigned seed) {
    Sheet s = blank;
    std::mt19937 rng(seed);
    const double u = s.dpi / 200.0;
    const int pen = std::max(1, static_cast<int>(std::lround(2 * u)));
    const int fine = std::max(1, static_cast<int>(std::lround(u)));
    // Marks match boxes by index; boxes beyond the end of a shorter list stay empty.
    for (size_t k = 0; k < s.boxes.size() && k < marks.size(); ++k) {
        if (!marks[k]) continue;
        const OmrBox& b = s.boxes[k];
        const double L = b.L, R = b.R, B = b.B, T = b.T, w = R - L, h = T - B;
        // From -2 to 2; the cast comes before the subtraction, which would wrap around in unsigned
        // arithmetic. Unmarked boxes draw no number, so a box's wobble depends on the marked boxes
        // before it.
        const double wobble = static_cast<double>(rng() % 5) - 2;
        switch (kind) {
            case ScanMark::Cross:
                // The far end stops at 4 rather than 3 because the pen grows right and down: a pen
                // of 2 then leaves two clear columns on both sides.
                Line(s, L + 3, B + 3 + wobble, R - 4, T - 4, pen);
                Line(s, R - 4, B + 3, L + 3, T - 4 - wobble, pen);
                break;
            case ScanMark::ThinTick:
                // In a box of side 30 the short stroke runs down from (6, 16.5) to (12, 25.5), and
                // the long one rises to (27, 3) before wobble.
                Line(s, L + 0.2 * w, B + 0.55 * h, L + 0.4 * w, T - 0.15 * h, fine);
                Line(s, L + 0.4 * w, T - 0.15 * h, R - 0.1 * w + wobble, B + 0.1 * h, fine);
                break;
            case ScanMark::SmallCross:
                // A cross of a fine pen over the middle half of the box.
                Line(s, L + 0.25 * w, B + 0.25 * h, R - 0.25 * w, T - 0.25 * h, fine);
                Line(s, R - 0.25 * w, B + 0.25 * h, L + 0.25 * w, T - 0.25 * h, fine);
                break;
            case ScanMark::FaintFill:
                // A light pencil shading over the lower two thirds of the inside.
                for (int y = static_cast<int>(B + 0.33 * h); y < T - 1; ++y)
                    for (int x = static_cast<int>(L) + 2; x < R - 1; ++x)
                        if (rng() % 100 < 35) s.At(x, y) = 1;
                break;
            case ScanMark::Solid:
                // Leaves one cell of paper between the filling and the outline.
                Fill(s, static_cast<int>(L) + 2, static_cast<int>(B) + 2, static_cast<int>(R) - 2, static_cast<int>(T) - 2);
                break;
            case ScanMark::OverTheEdge:
                Line(s, L - 7 * u, B - 6 * u, R + 6 * u, T + 7 * u, pen);
                Line(s, R + 7 * u, B - 7 * u, L - 6 * u, T + 6 * u, pen);
                break;
        }
    }
    return s;
}

PageBitmap PageOfSheet(const Sheet& sheet) { return ScanSheet(sheet, {}); }

// True when the box with a margin of 4 cells lands wholly on the scan. Testing the corners is
// enough, since the map keeps straight lines straight and the page is a rectangle. With no turn or
// scaling, a box at L 20 shifted by -20 puts its margin at -4 and fails. The upside-down option
// needs no test, as a half turn of the full page loses nothing.
bool BoxOnScan(const Sheet& sheet, const ScanOptions& o, const OmrBox& box) {
    const int dpi = o.dpi > 0 ? o.dpi : sheet.dpi;
    const double f = static_cast<double>(dpi) / sheet.dpi;
    const double W = std::lround(sheet.width * f), H = std::lround(sheet.height * f);
    const double angle = o.rotateDegrees * kPi / 180.0, c = std::cos(-angle), sn = std::sin(-angle);
    const double cx = sheet.width / 2.0, cy = sheet.height / 2.0;
    const double px = o.pivotAtCorner ? 0 : cx, py = o.pivotAtCorner ? 0 : cy;
    const double margin = 4;
    for (const double x : {box.L - margin, box.R + margin})
        for (const double y : {box.B - margin, box.T + margin}) {
            // The forward map of ScanSheet's inkAt: scale, turn, then resolution and shift.
            const double sx = px + (x - px) * o.scale, sy = py + (y - py) * o.scale;
            const double rx = cx + c * (sx - cx) - sn * (sy - cy), ry = cy + sn * (sx - cx) + c * (sy - cy);
            const double X = rx * f + o.right, Y = ry * f + o.down;
            if (X < 0 || Y < 0 || X >= W || Y >= H) return false;
        }
    return true;
}

PageBitmap ScanSheet(const Sheet& sheet, const ScanOptions& o) {
    const int dpi = o.dpi > 0 ? o.dpi : sheet.dpi;
    const double f = static_cast<double>(dpi) / sheet.dpi;
    const int W = static_cast<int>(std::lround(sheet.width * f)), H = static_cast<int>(std::lround(sheet.height * f));
    std::vector<uint8_t> out(static_cast<size_t>(W) * H, 0);
    // The same angle, centre and pivot as in BoxOnScan, which applies the map forwards; a change
    // to one must be made in the other.
    const double angle = o.rotateDegrees * kPi / 180.0, c = std::cos(-angle), sn = std::sin(-angle);
    const double cx = sheet.width / 2.0, cy = sheet.height / 2.0;
    const double px = o.pivotAtCorner ? 0 : cx, py = o.pivotAtCorner ? 0 : cy;
    const bool identity = o.rotateDegrees == 0 && o.scale == 1 && f == 1;
    const int samples = f < 1 ? 2 : 1;
    const auto inkAt = [&](double X, double Y) {
        // Output cell to sheet point: undo the shift and resolution, the turn (about the centre),
        // then the scale (about the pivot). Rows run down, so a counter-clockwise turn as seen is a
        // negative angle in these coordinates.
        double x = (X - o.right) / f, y = (Y - o.down) / f;
        const double rx = cx + c * (x - cx) + sn * (y - cy), ry = cy - sn * (x - cx) + c * (y - cy);
        x = px + (rx - px) / o.scale;
        y = py + (ry - py) / o.scale;
        // Floor, not a plain cast: a cast would turn -0.4 into 0 and smear the ink of the first
        // column or row beyond the sheet's edge.
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        return ix >= 0 && iy >= 0 && ix < sheet.width && iy < sheet.height && sheet.At(ix, iy);
    };
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            bool ink;
            if (identity) {
                const int x = X - o.right, y = Y - o.down;
                ink = x >= 0 && y >= 0 && x < sheet.width && y < sheet.height && sheet.At(x, y);
            } else if (samples == 1) {
                ink = inkAt(X + 0.5, Y + 0.5);
            } else {
                int hits = 0;
                // At half resolution the samples fall in the middle of four sheet cells: X 10
                // looks at columns 20 and 21. Two hits are enough, so a line one cell wide
                // survives the halving.
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) hits += inkAt(X + 0.25 + 0.5 * i, Y + 0.25 + 0.5 * j);
                ink = hits >= 2;
            }
            out[static_cast<size_t>(Y) * W + X] = ink;
        }
    std::mt19937 rng(o.seed);
    if (o.breaks > 0) {
        const int gap = std::max(2, static_cast<int>(std::lround(2 * f * sheet.dpi / 200.0)));
        // Holes are cut to the right and down from an inked cell. Cells already erased are skipped
        // and draw no random number. Dividing by the gap makes larger holes rarer: breaks of 0.1
        // with a gap of 2 start a hole at 5% of the inked cells visited.
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] && std::uniform_real_distribution<double>(0, 1)(rng) < o.breaks / gap) {
                const int X = static_cast<int>(i % W), Y = static_cast<int>(i / W);
                for (int y = Y; y < std::min(H, Y + gap); ++y)
                    for (int x = X; x < std::min(W, X + gap); ++x) out[static_cast<size_t>(y) * W + x] = 0;
            }
    }
    // Runs after the breaks so that no dot is erased again. Dots may fall on ink or on each other,
    // so the count is an upper limit.
    if (o.speckle > 0) {
        std::uniform_int_distribution<size_t> anywhere(0, out.size() - 1);
        const size_t dots = static_cast<size_t>(o.speckle * static_cast<double>(out.size()));
        for (size_t d = 0; d < dots; ++d) out[anywhere(rng)] = 1;
    }
    PageBitmap page;
    page.PageWidth = W;
    page.PageHeight = H;
    // A width of 1700 gives a pitch of 216 bytes and 1728 padded columns; the last 28 stay paper.
    page.PagePitch = static_cast<int16_t>((W + 31) / 32 * 4);
    page.PaddedWidth = static_cast<int16_t>(8 * page.PagePitch);
    page.ImageDpiX = page.ImageDpiY = static_cast<int16_t>(dpi);
    page.InkMatrix.assign(static_cast<size_t>(page.PaddedWidth) * H, 0);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            // The half turn comes last and carries the noise with it. It mirrors within W, not the
            // padded width, so the padding stays on the right. Unturned, scan row 0 goes to matrix
            // row H - 1; upside down it goes to row 0 with its columns reversed.
            const int x = o.upsideDown ? W - 1 - X : X, y = o.upsideDown ? H - 1 - Y : Y;
            page.InkMatrix[static_cast<size_t>(H - 1 - y) * page.PaddedWidth + x] = out[static_cast<size_t>(Y) * W + X];
        }
    return page;
}

}  // namespace tallyfox::test
