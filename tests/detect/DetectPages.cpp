// The accuracy pages are drawn straight into the ink matrix (rows from the bottom), element by
// element on a layout grid that keeps every element clear of the others unless the page is about
// their touching (rulings, leaders, neighbours). Sizes at 200 dpi go through S() to the page's
// resolution. Glyphs are drawn from rectangles and elliptic rings, bold, as printed capitals.
#include "DetectPages.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "support/InkArt.h"

namespace tallyfox::test {

namespace {

class Painter {
public:
    Painter(PageBitmap& page, int dpi) : page_(page), dpi_(dpi) {}

    // A size at 200 dpi on this page.
    int S(int size) const { return std::max(1, static_cast<int>(std::lround(size * dpi_ / 200.0))); }

    void Fill(int x0, int y0, int x1, int y1) { InkRect(page_, x0, y0, x1, y1); }
    void Clear(int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y <= std::min(page_.PageHeight - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(page_.PageWidth - 1, x1); ++x) page_.Ink(x, y) = 0;
    }

    // A box whose inner edges are w and h apart (X2 - X1, Y2 - Y1), lines `t` thick, outer lower-left
    // corner (x0, y0); returns the expected box.
    DetectedBox Box(int x0, int y0, int w, int h, int t) {
        const int x1 = x0 + w + 2 * t - 2;
        const int y1 = y0 + h + 2 * t - 2;
        Fill(x0, y0, x1, y0 + t - 1);
        Fill(x0, y1 - t + 1, x1, y1);
        Fill(x0, y0, x0 + t - 1, y1);
        Fill(x1 - t + 1, y0, x1, y1);
        DetectedBox b;
        b.X1 = static_cast<int16_t>(x0 + t - 1);
        b.Y1 = static_cast<int16_t>(y0 + t - 1);
        b.X2 = static_cast<int16_t>(x1 - t + 1);
        b.Y2 = static_cast<int16_t>(y1 - t + 1);
        b.Valid = true;
        return b;
    }

    // A ring between two ellipses around (cx, cy), or only its part with x >= cx when rightHalf.
    void Ring(int cx, int cy, int rx, int ry, int stroke, bool rightHalf = false) {
        const double ox = rx, oy = ry, ix = rx - stroke, iy = ry - stroke;
        for (int y = cy - ry; y <= cy + ry; ++y)
            for (int x = rightHalf ? cx : cx - rx; x <= cx + rx; ++x) {
                const double dx = x - cx, dy = y - cy;
                const bool inOuter = (dx * dx) / (ox * ox) + (dy * dy) / (oy * oy) <= 1.0;
                const bool inInner = ix > 0 && iy > 0 && (dx * dx) / (ix * ix) + (dy * dy) / (iy * iy) < 1.0;
                if (inOuter && !inInner && page_.Contains(x, y)) page_.Ink(x, y) = 1;
            }
    }

    // A stroke from (xa, ya) to (xb, yb), `stroke` cells wide.
    void Line(int xa, int ya, int xb, int yb, int stroke) {
        const int steps = std::max(std::abs(xb - xa), std::abs(yb - ya));
        for (int i = 0; i <= steps; ++i) {
            const int x = xa + (steps ? (xb - xa) * i / steps : 0);
            const int y = ya + (steps ? (yb - ya) * i / steps : 0);
            Fill(x, y, x + stroke - 1, y + stroke - 1);
        }
    }

    // A letter or digit (kind 0 E, 1 8, 2 1, 3 X, 4 A) filling [x0, x1] x [y0, y1].
    void Glyph(int kind, int x0, int y0, int x1, int y1) {
        const int st = std::max(1, std::min(x1 - x0, y1 - y0) / 6);
        const int my = (y0 + y1) / 2;
        switch (kind % 5) {
            case 0:
                Fill(x0, y0, x0 + st - 1, y1);
                Fill(x0, y0, x1, y0 + st - 1);
                Fill(x0, my, x1 - st, my + st - 1);
                Fill(x0, y1 - st + 1, x1, y1);
                break;
            case 1:
                Fill(x0, y0, x1, y0 + st - 1);
                Fill(x0, my, x1, my + st - 1);
                Fill(x0, y1 - st + 1, x1, y1);
                Fill(x0, y0, x0 + st - 1, y1);
                Fill(x1 - st + 1, y0, x1, y1);
                break;
            case 2:
                Fill((x0 + x1) / 2, y0, (x0 + x1) / 2 + st - 1, y1);
                Fill(x0 + st, y0, x1 - st, y0 + st - 1);
                Line(x0 + st, y1 - 2 * st, (x0 + x1) / 2, y1 - st + 1, st);
                break;
            case 3:
                Line(x0, y0, x1 - st + 1, y1 - st + 1, st);
                Line(x0, y1 - st + 1, x1 - st + 1, y0, st);
                break;
            default:
                Line(x0, y0, (x0 + x1) / 2, y1 - st + 1, st);
                Line((x0 + x1) / 2, y1 - st + 1, x1 - st + 1, y0, st);
                Fill(x0 + (x1 - x0) / 4, y0 + (y1 - y0) / 3, x1 - (x1 - x0) / 4, y0 + (y1 - y0) / 3 + st - 1);
                break;
        }
    }

    // A dotted leader on row band [y, y + thick - 1] from x0 to x1.
    void Leader(int x0, int x1, int y, int thick, int dot, int gap) {
        for (int x = x0; x <= x1; x += dot + gap) Fill(x, y, std::min(x + dot - 1, x1), y + thick - 1);
    }

private:
    PageBitmap& page_;
    int dpi_;
};

// Box sizes at 200 dpi (X2 - X1, Y2 - Y1): square boxes of three sizes and a flat one.
constexpr int kSizes[][2] = {{18, 18}, {26, 18}, {32, 30}};

// Rows of eight boxes of the three sizes in turn, well apart; decorate(row, i, box, x, y, w, h)
// adds to each box drawn with outer lower-left corner (x, y).
template <class F>
void BoxGrid(Painter& p, const DetectPageSpec& s, int rows, std::vector<DetectedBox>& out, F&& decorate) {
    int y = p.S(40);
    for (int row = 0; row < rows; ++row) {
        const int w = p.S(kSizes[row % 3][0]);
        const int h = p.S(kSizes[row % 3][1]);
        int x = p.S(40);
        for (int i = 0; i < 8; ++i) {
            const DetectedBox b = p.Box(x, y, w, h, s.line);
            out.push_back(b);
            decorate(row, i, b, x, y, w, h);
            x += w + 2 * s.line + p.S(60);
        }
        y += h + 2 * s.line + p.S(40);
    }
}

void Outlines(Painter& p, const DetectPageSpec& s, std::vector<DetectedBox>& out) {
    BoxGrid(p, s, 6, out, [&](int row, int i, const DetectedBox& b, int, int, int w, int h) {
        // Every other box of the lower rows, every box of the upper rows, holds a glyph.
        if ((row >= 3 || i % 2 == 1) && w >= 10) {
            const int mx = std::max(p.S(5), w / 4);
            const int my = std::max(p.S(5), h / 4);
            p.Glyph(i + row, b.X1 + mx, b.Y1 + my, b.X2 - mx, b.Y2 - my);
        }
    });
}

void Rulings(Painter& p, const DetectPageSpec& s, std::vector<DetectedBox>& out, int width) {
    int y = p.S(40);
    const int t = s.line;
    for (int row = 0; row < 4; ++row) {
        const int w = p.S(kSizes[row % 3][0]);
        const int h = p.S(kSizes[row % 3][1]);
        const int outerH = h + 2 * t - 1;
        std::vector<int> xs;
        for (int x = p.S(60); x + w + 2 * t < width - p.S(40); x += w + 2 * t + p.S(90)) xs.push_back(x);
        for (int x : xs) out.push_back(p.Box(x, y, w, h, t));
        if (row == 0) p.Fill(0, y, width - 1, y + t - 1);                       // ruling under the boxes
        if (row == 1) p.Fill(0, y + outerH - t, width - 1, y + outerH - 1);    // ruling along their tops
        if (row >= 2) {  // dotted leaders joining the boxes at mid-height
            const int thick = row == 2 ? 1 : std::max(1, t / 2);
            const int ly = y + outerH / 2;
            int from = 0;
            for (int x : xs) {
                p.Leader(from, x - 1, ly, thick, p.S(2), p.S(3));
                from = x + w + 2 * t - 1;
            }
            p.Leader(from, width - 1, ly, thick, p.S(2), p.S(3));
        }
        y += outerH + p.S(50);
    }
}

void Table(Painter& p, const DetectPageSpec& s, std::vector<DetectedBox>& out) {
    const int cols = 6;
    const int rows = 4;
    const int cellW = p.S(110);
    const int cellH = p.S(60);
    const int x0 = p.S(40);
    const int y0 = p.S(40);
    const int rule = std::max(1, s.line);
    for (int i = 0; i <= rows; ++i) p.Fill(x0, y0 + i * cellH, x0 + cols * cellW + rule - 1, y0 + i * cellH + rule - 1);
    for (int j = 0; j <= cols; ++j) p.Fill(x0 + j * cellW, y0, x0 + j * cellW + rule - 1, y0 + rows * cellH + rule - 1);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int cx = x0 + j * cellW + rule + p.S(10);
            const int cy = y0 + i * cellH + rule + p.S(12);
            if ((i + j) % 2 == 0) {
                const int w = p.S(kSizes[(i + j) % 3][0]);
                const int h = p.S(kSizes[(i + j) % 3][1]);
                out.push_back(p.Box(cx, cy, w, h, s.line));
            } else {
                p.Glyph(i + j, cx, cy, cx + p.S(14), cy + p.S(20));
                p.Glyph(i + j + 1, cx + p.S(20), cy, cx + p.S(34), cy + p.S(20));
            }
        }
}

void Neighbours(Painter& p, const DetectPageSpec& s, std::vector<DetectedBox>& out) {
    int y = p.S(40);
    for (int gap = 2; gap <= 4; ++gap) {
        const int w = p.S(kSizes[gap - 2][0]);
        const int h = p.S(kSizes[gap - 2][1]);
        const int stepX = w + 2 * s.line - 1 + gap;
        const int stepY = h + 2 * s.line - 1 + gap;
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 8; ++i) out.push_back(p.Box(p.S(40) + i * stepX, y + r * stepY, w, h, s.line));
        y += 3 * stepY + p.S(40);
    }
}

void Broken(Painter& p, const DetectPageSpec& s, std::vector<DetectedBox>& out) {
    std::mt19937 rng(s.seed);
    const int gapLen = p.S(3);
    BoxGrid(p, s, 4, out, [&](int, int, const DetectedBox&, int x, int y, int w, int h) {
        const int x1 = x + w + 2 * s.line - 2;
        const int y1 = y + h + 2 * s.line - 2;
        // One gap in every side, away from the corners.
        auto along = [&](int length) {
            return 2 * s.line + p.S(4) + static_cast<int>(rng() % std::max(1, length - 4 * s.line - 2 * p.S(4) - gapLen));
        };
        const int gx = x + along(x1 - x);
        p.Clear(gx, y, gx + gapLen - 1, y + s.line - 1);
        const int gx2 = x + along(x1 - x);
        p.Clear(gx2, y1 - s.line + 1, gx2 + gapLen - 1, y1);
        const int gy = y + along(y1 - y);
        p.Clear(x, gy, x + s.line - 1, gy + gapLen - 1);
        const int gy2 = y + along(y1 - y);
        p.Clear(x1 - s.line + 1, gy2, x1, gy2 + gapLen - 1);
    });
}

void Capitals(Painter& p) {
    int y = p.S(40);
    for (int size : {36, 44, 52}) {
        const int H = p.S(size);
        const int st = std::max(2, H / 7);
        const int r = H / 2;
        int x = p.S(40);
        const int cy = y + r;
        p.Ring(x + r, cy, r, r, st);  // O
        x += 2 * r + p.S(20);
        // D: stem, bars and a half ring
        p.Fill(x, y, x + st - 1, y + H - 1);
        p.Fill(x, y, x + r / 2, y + st - 1);
        p.Fill(x, y + H - st, x + r / 2, y + H - 1);
        p.Ring(x + r / 2, cy, r, r, st, true);
        x += r / 2 + r + p.S(20);
        p.Ring(x + r * 2 / 3, cy, r * 2 / 3, r, st);  // 0
        x += 2 * r + p.S(20);
        // g: a ring and a hook below it
        p.Ring(x + r / 2, y + r, r / 2, r / 2, st);
        p.Fill(x + r - st + 1, y - r / 2, x + r, y + r);
        p.Fill(x, y - r / 2, x + r, y - r / 2 + st - 1);
        x += r + p.S(20);
        // B: stem and two half rings
        p.Fill(x, y, x + st - 1, y + H - 1);
        p.Fill(x, y, x + r / 3, y + st - 1);
        p.Fill(x, y + H / 2 - st / 2, x + r / 3, y + H / 2 - st / 2 + st - 1);
        p.Fill(x, y + H - st, x + r / 3, y + H - 1);
        p.Ring(x + r / 3, y + H / 4, r * 2 / 3, H / 4, st, true);
        p.Ring(x + r / 3, y + 3 * H / 4 - 1, r * 2 / 3, H / 4, st, true);
        x += r + p.S(30);
        // 8: two rings
        p.Ring(x + r / 2, y + H / 4, r / 2, H / 4, st);
        p.Ring(x + r / 2, y + 3 * H / 4 - 1, r / 2, H / 4, st);
        x += r + p.S(30);
        // A text line of bold small letters (e, o, a-like rings with stems)
        for (int i = 0; i < 12; ++i) {
            p.Ring(x + r / 3, y + r / 3, r / 3, r / 3, std::max(1, st / 2));
            if (i % 2) p.Fill(x + 2 * r / 3 - st / 2, y, x + 2 * r / 3, y + r);
            x += r + p.S(6);
        }
        y += H + r + p.S(50);
    }
}

}  // namespace

std::string KindName(PageKind kind) {
    switch (kind) {
        case PageKind::Outlines: return "outlines";
        case PageKind::Rulings: return "rulings";
        case PageKind::Table: return "table";
        case PageKind::Neighbours: return "neighbours";
        case PageKind::Broken: return "broken";
        case PageKind::Capitals: return "capitals";
    }
    return "?";
}

DetectPage MakeDetectPage(const DetectPageSpec& spec) {
    const int width = std::max(1, static_cast<int>(std::lround(1000 * spec.dpi / 200.0)));
    const int height = std::max(1, static_cast<int>(std::lround(560 * spec.dpi / 200.0)));
    DetectPage out;
    out.page = BlankPage(width, height);
    Painter p(out.page, spec.dpi);
    switch (spec.kind) {
        case PageKind::Outlines: Outlines(p, spec, out.expected); break;
        case PageKind::Rulings: Rulings(p, spec, out.expected, width); break;
        case PageKind::Table: Table(p, spec, out.expected); break;
        case PageKind::Neighbours: Neighbours(p, spec, out.expected); break;
        case PageKind::Broken: Broken(p, spec, out.expected); break;
        case PageKind::Capitals: Capitals(p); break;
    }
    return out;
}

}  // namespace tallyfox::test
