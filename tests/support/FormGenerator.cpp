// The blank-form generator draws on a byte canvas in page order (row 0 at the top), keeping every
// element clear of the others: fields are laid on a grid of slots, each slot holding a box at its
// left and a text-like label after a gap; paragraphs, ruling lines and the table have bands of
// their own. Text glyphs are stems, short bars and dots no longer than a box side can be without
// closing a box-shaped outline, like letters of a printed form. At the end the canvas is packed
// into one-bit scan lines, bottom line first.
#include "support/FormGenerator.h"

#include <FreeImage.h>

#include <algorithm>
#include <random>
#include <stdexcept>

namespace tallyfox::test {

namespace {

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), cells_(static_cast<size_t>(w) * h, 0) {}
    // Fills columns c0..c1 and rows r0..r1 (top-down), clipped.
    void Fill(int c0, int r0, int c1, int r1) {
        c0 = std::max(c0, 0);
        r0 = std::max(r0, 0);
        c1 = std::min(c1, w_ - 1);
        r1 = std::min(r1, h_ - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) cells_[static_cast<size_t>(r) * w_ + c] = 1;
    }
    // An outline c0..c1 x r0..r1 with lines t cells thick.
    void Outline(int c0, int r0, int c1, int r1, int t) {
        Fill(c0, r0, c1, r0 + t - 1);
        Fill(c0, r1 - t + 1, c1, r1);
        Fill(c0, r0, c0 + t - 1, r1);
        Fill(c1 - t + 1, r0, c1, r1);
    }
    bool At(int c, int r) const { return cells_[static_cast<size_t>(r) * w_ + c] != 0; }

private:
    int w_;
    int h_;
    std::vector<uint8_t> cells_;
};

// A word of letter-like glyphs from column c, baseline row `base`; returns the column after it.
int DrawWord(Canvas& canvas, std::mt19937& rng, int c, int base, int limit, int scale) {
    const int xHeight = 5 * scale;  // 20 cells at 300 dpi
    const int stem = std::max(1, (3 * scale) / 4);
    const int letters = 2 + static_cast<int>(rng() % 6);
    for (int i = 0; i < letters; ++i) {
        const int glyphWidth = 2 * scale + stem;
        if (c + glyphWidth >= limit) break;
        switch (rng() % 5) {
            case 0:  // l: one tall stem
                canvas.Fill(c, base - 7 * scale, c + stem - 1, base);
                break;
            case 1:  // i: a short stem and a dot
                canvas.Fill(c, base - xHeight, c + stem - 1, base);
                canvas.Fill(c, base - xHeight - 2 * stem - 1, c + stem - 1, base - xHeight - stem - 1);
                break;
            case 2:  // n: two stems joined at the top
                canvas.Fill(c, base - xHeight, c + stem - 1, base);
                canvas.Fill(c + 2 * scale, base - xHeight, c + 2 * scale + stem - 1, base);
                canvas.Fill(c, base - xHeight, c + 2 * scale + stem - 1, base - xHeight + stem - 1);
                break;
            case 3:  // u: two stems joined at the bottom, the right one taller
                canvas.Fill(c, base - xHeight, c + stem - 1, base);
                canvas.Fill(c + 2 * scale, base - 7 * scale, c + 2 * scale + stem - 1, base);
                canvas.Fill(c, base - stem + 1, c + 2 * scale + stem - 1, base);
                break;
            default:  // a short bar and a stem, like t
                canvas.Fill(c, base - 6 * scale, c + stem - 1, base);
                canvas.Fill(c - stem, base - xHeight, c + scale + stem, base - xHeight + stem - 1);
                break;
        }
        c += glyphWidth + scale;
    }
    return c;
}

// A line of words between columns c0 and c1 on baseline `base`.
void DrawTextLine(Canvas& canvas, std::mt19937& rng, int c0, int c1, int base, int scale) {
    int c = c0;
    while (c < c1 - 4 * scale) c = DrawWord(canvas, rng, c, base, c1, scale) + 3 * scale;
}

}  // namespace

GeneratedForm GenerateBlankForm(const FormOptions& o) {
    if (o.lineWidths.empty()) throw std::invalid_argument("no line widths");
    std::mt19937 rng(o.seed);
    Canvas canvas(o.width, o.height);
    const int scale = std::max(1, o.dpi / 75);  // 4 at 300 dpi
    const int margin = 30 * scale;
    struct OuterBox {
        int c0, r0, c1, r1, t;
    };
    std::vector<OuterBox> boxes;
    int drawn = 0;
    auto addBox = [&](int c0, int r0) {
        const int t = o.lineWidths[drawn % o.lineWidths.size()];
        const int inner = (o.secondInnerSize > 0 && drawn % 5 == 4) ? o.secondInnerSize : o.innerSize;
        const int outer = inner + 1 + 2 * (t - 1);
        boxes.push_back({c0, r0, c0 + outer - 1, r0 + outer - 1, t});
        canvas.Outline(c0, r0, c0 + outer - 1, r0 + outer - 1, t);
        ++drawn;
        return outer;
    };

    int r = margin;
    if (o.text) {  // a heading paragraph
        for (int line = 0; line < 3 && r + 12 * scale < o.height; ++line) {
            DrawTextLine(canvas, rng, margin, o.width - margin, r + 8 * scale, scale);
            r += 12 * scale;
        }
    }
    if (o.rulings && r + 6 * scale < o.height) {
        r += 4 * scale;
        canvas.Fill(margin, r, o.width - margin, r + (scale > 2 ? 1 : 0));
        r += 6 * scale;
    }

    // Fields: a box and a label after it, on a grid of slots.
    const int slotWidth = 65 * scale;
    const int slotHeight = 20 * scale;
    const int perRow = std::max(1, (o.width - 2 * margin) / slotWidth);
    int field = 0;
    while (field < o.boxes && r + slotHeight < o.height - margin) {
        for (int s = 0; s < perRow && field < o.boxes; ++s, ++field) {
            const int c0 = margin + s * slotWidth;
            const int outer = addBox(c0, r + 2 * scale);
            if (o.text) {
                const int base = r + 2 * scale + outer - 1;
                const int labelStart = c0 + outer + 4 * scale;
                const int labelEnd = c0 + slotWidth - 6 * scale;
                int c = labelStart;
                while (c < labelEnd - 4 * scale) c = DrawWord(canvas, rng, c, base, labelEnd, scale) + 3 * scale;
            }
        }
        r += slotHeight;
        if (o.rulings && (r / slotHeight) % 8 == 0 && r + 6 * scale < o.height - margin) {
            canvas.Fill(margin, r, o.width - margin, r);
            r += 6 * scale;
        }
    }

    // A table: a grid of long lines, with a box and a word in every other cell.
    if (o.table) {
        const int cols = 5;
        const int rows = 3;
        const int cellW = (o.width - 2 * margin) / cols;
        const int cellH = 24 * scale;
        r += 4 * scale;
        if (r + rows * cellH + 2 < o.height - margin) {
            const int t = std::max(1, scale / 2);
            for (int i = 0; i <= rows; ++i) canvas.Fill(margin, r + i * cellH, margin + cols * cellW, r + i * cellH + t - 1);
            for (int j = 0; j <= cols; ++j) canvas.Fill(margin + j * cellW, r, margin + j * cellW + t - 1, r + rows * cellH + t - 1);
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j) {
                    const int c0 = margin + j * cellW + 6 * scale;
                    const int r0 = r + i * cellH + 6 * scale;
                    if ((i + j) % 2 == 0) {
                        const int outer = addBox(c0, r0);
                        if (o.text) DrawWord(canvas, rng, c0 + outer + 4 * scale, r0 + outer - 1, margin + (j + 1) * cellW - 4 * scale, scale);
                    } else if (o.text) {
                        DrawTextLine(canvas, rng, c0, margin + (j + 1) * cellW - 4 * scale, r0 + 10 * scale, scale);
                    }
                }
            r += rows * cellH + 8 * scale;
        }
    }
    if (o.text) {  // closing paragraphs
        while (r + 12 * scale < o.height - margin) {
            DrawTextLine(canvas, rng, margin, o.width - margin, r + 8 * scale, scale);
            r += 12 * scale;
        }
    }

    GeneratedForm form;
    form.width = o.width;
    form.height = o.height;
    form.pitch = ((o.width + 31) / 32) * 4;
    form.bits.assign(static_cast<size_t>(form.pitch) * o.height, 0);
    for (int y = 0; y < o.height; ++y) {
        const int row = o.height - 1 - y;
        uint8_t* line = form.bits.data() + static_cast<size_t>(y) * form.pitch;
        for (int c = 0; c < o.width; ++c)
            if (canvas.At(c, row)) line[c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
    }
    for (const OuterBox& b : boxes) {
        DetectedBox d;
        d.X1 = static_cast<int16_t>(b.c0 + b.t - 1);
        d.X2 = static_cast<int16_t>(b.c1 - b.t + 1);
        d.Y1 = static_cast<int16_t>(o.height - 1 - (b.r1 - b.t + 1));
        d.Y2 = static_cast<int16_t>(o.height - 1 - (b.r0 + b.t - 1));
        d.Valid = true;
        form.expected.push_back(d);
    }
    std::stable_sort(form.expected.begin(), form.expected.end(), [](const DetectedBox& a, const DetectedBox& b) {
        return a.Y1 != b.Y1 ? a.Y1 > b.Y1 : a.X1 < b.X1;
    });
    return form;
}

PageBitmap PageFromForm(const GeneratedForm& form) {
    PageBitmap page;
    FillInkMatrixFromBits(page, form.bits.data(), form.width, form.height, form.pitch);
    return page;
}

void WriteGroup4Tiff(const GeneratedForm& form, const std::filesystem::path& file, int dpi) {
    FIBITMAP* dib = FreeImage_Allocate(form.width, form.height, 1);
    if (!dib) throw std::runtime_error("FreeImage_Allocate failed");
    RGBQUAD* palette = FreeImage_GetPalette(dib);
    palette[0] = RGBQUAD{255, 255, 255, 0};
    palette[1] = RGBQUAD{0, 0, 0, 0};
    const unsigned pitch = FreeImage_GetPitch(dib);
    for (int y = 0; y < form.height; ++y)
        std::copy_n(form.bits.data() + static_cast<size_t>(y) * form.pitch, std::min<unsigned>(pitch, form.pitch),
                    FreeImage_GetScanLine(dib, y));
    const unsigned dpm = static_cast<unsigned>(dpi / 0.0254 + 0.5);
    FreeImage_SetDotsPerMeterX(dib, dpm);
    FreeImage_SetDotsPerMeterY(dib, dpm);
    const bool ok = FreeImage_Save(FIF_TIFF, dib, file.string().c_str(), TIFF_CCITTFAX4);
    FreeImage_Unload(dib);
    if (!ok) throw std::runtime_error("FreeImage_Save failed for " + file.string());
}

}  // namespace tallyfox::test
