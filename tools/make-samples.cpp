// Writes the sample forms: three blank forms (two layouts at 200 dpi, one at 300 dpi), a dozen
// filled copies of them with ticks, crosses and fills drawn by a wobbly pen and some boxes left
// empty, each copy shifted by a few pixels and sprinkled with scanner specks, and one filled page of
// a form that has no blank here. Every page is an A4 min-is-white Group 4 TIFF with its resolution.
// The blank pages come from the test suite's form generator, placed on the A4 sheet at a margin of
// their own so that the layouts differ in where their boxes sit. Beside the images the tool writes
// README.md (what each file holds) and marks.csv (every box of every filled copy with its mark and
// the share of ink the program will measure inside it). All randomness comes from fixed seeds, so
// two runs write the same files.
//
// Usage: tallyfox-make-samples OUTPUT_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <FreeImage.h>

#include "support/FormGenerator.h"

namespace {

namespace fs = std::filesystem;
using tallyfox::test::FormOptions;
using tallyfox::test::GeneratedForm;

// One page addressed with row 0 at the top, kept as the generator's one-bit scan lines (bottom
// line first, bit 1 is ink) so that it can be written as it is.
struct Sheet {
    int width = 0;
    int height = 0;
    GeneratedForm form;

    Sheet(int w, int h) : width(w), height(h) {
        form.width = w;
        form.height = h;
        form.pitch = ((w + 31) / 32) * 4;
        form.bits.assign(static_cast<size_t>(form.pitch) * h, 0);
    }
    bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < width && r < height; }
    bool At(int c, int r) const { return Bit(form, c, height - 1 - r); }
    void Set(int c, int r) {
        if (Inside(c, r))
            form.bits[static_cast<size_t>(height - 1 - r) * form.pitch + c / 8] |=
                static_cast<uint8_t>(0x80 >> (c % 8));
    }
    // Bit (c, y) of a generated form, y counted from the bottom.
    static bool Bit(const GeneratedForm& f, int c, int y) {
        return (f.bits[static_cast<size_t>(y) * f.pitch + c / 8] & (0x80 >> (c % 8))) != 0;
    }
};

// A check box in sheet pixels: columns left..right and rows top..bottom of the inner sides of its
// lines (the white inside is strictly between them).
struct Box {
    int left, top, right, bottom;
};

// One generated part of a form and where its top left corner sits on the sheet.
struct Section {
    FormOptions options;
    int offsetX, offsetY;
};

struct Layout {
    std::string name;  // base name of the blank, and so of the profile made from it
    std::string title;
    int dpi;
    std::vector<Section> sections;  // top to bottom, not overlapping
};

struct Page {
    Sheet sheet;
    std::vector<Box> boxes;  // reading order, as detection numbers them
};

int SheetWidth(int dpi) {
    return dpi == 300 ? 2480 : 1654;
}
int SheetHeight(int dpi) {
    return dpi == 300 ? 3508 : 2339;
}

// The sections one below the other, then a signature line and a date line at the foot of the page.
// Sections follow each other down the page, so their boxes stay in reading order.
Page MakeBlank(const Layout& layout) {
    Page page{Sheet(SheetWidth(layout.dpi), SheetHeight(layout.dpi)), {}};
    for (const Section& section : layout.sections) {
        const GeneratedForm form = tallyfox::test::GenerateBlankForm(section.options);
        for (int y = 0; y < form.height; ++y)
            for (int c = 0; c < form.width; ++c)
                if (Sheet::Bit(form, c, y)) page.sheet.Set(c + section.offsetX, form.height - 1 - y + section.offsetY);
        for (const tallyfox::DetectedBox& b : form.expected)
            page.boxes.push_back({b.X1 + section.offsetX, form.height - 1 - b.Y2 + section.offsetY,
                                  b.X2 + section.offsetX, form.height - 1 - b.Y1 + section.offsetY});
    }
    const int unit = layout.dpi / 100;  // pixels of a hair line, and a scale for the foot
    const int foot = page.sheet.height - 90 * unit;
    const int left = layout.sections.front().offsetX + 30 * unit;
    const int right = page.sheet.width - 30 * unit;
    for (int r = foot; r < foot + unit; ++r)
        for (int c = left; c <= right; ++c)
            if (c < left + (right - left) * 55 / 100 || c > left + (right - left) * 65 / 100) page.sheet.Set(c, r);
    return page;
}

// A pen stroke from (x0, y0) to (x1, y1): a disc of the given diameter moved along the line, its
// path wandering sideways a little as a hand does.
void Stroke(Sheet& sheet, std::mt19937& rng, double x0, double y0, double x1, double y1, double pen) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    if (length < 1) return;
    const double nx = -(y1 - y0) / length;
    const double ny = (x1 - x0) / length;
    std::uniform_real_distribution<double> step(-0.35, 0.35);
    double wander = 0;
    const double radius = pen / 2;
    for (double s = 0; s <= length; s += 0.5) {
        wander = std::clamp(wander + step(rng), -1.5, 1.5);
        const double cx = x0 + (x1 - x0) * s / length + nx * wander;
        const double cy = y0 + (y1 - y0) * s / length + ny * wander;
        for (int r = static_cast<int>(std::floor(cy - radius)); r <= static_cast<int>(std::ceil(cy + radius)); ++r)
            for (int c = static_cast<int>(std::floor(cx - radius)); c <= static_cast<int>(std::ceil(cx + radius)); ++c)
                if (std::hypot(c + 0.5 - cx, r + 0.5 - cy) <= radius) sheet.Set(c, r);
    }
}

enum class Mark { Empty, Tick, Cross, Fill };

const char* MarkName(Mark m) {
    switch (m) {
        case Mark::Tick:
            return "tick";
        case Mark::Cross:
            return "cross";
        case Mark::Fill:
            return "fill";
        default:
            return "empty";
    }
}

void DrawMark(Sheet& sheet, std::mt19937& rng, const Box& box, Mark mark, double pen) {
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    std::uniform_real_distribution<double> jitter(-0.07, 0.07);
    auto x = [&](double f) { return box.left + w * (f + jitter(rng)); };
    auto y = [&](double f) { return box.top + h * (f + jitter(rng)); };
    switch (mark) {
        case Mark::Tick: {  // a short stroke down, a long one up and out past the top right corner
            const double mx = x(0.42), my = y(0.82);
            Stroke(sheet, rng, x(0.15), y(0.5), mx, my, pen);
            Stroke(sheet, rng, mx, my, x(1.2), y(-0.3), pen);
            break;
        }
        case Mark::Cross:
            Stroke(sheet, rng, x(0.08), y(0.1), x(0.95), y(0.92), pen);
            Stroke(sheet, rng, x(0.92), y(0.06), x(0.1), y(0.95), pen);
            break;
        case Mark::Fill: {  // zig-zag strokes close together
            double top = box.top + 3, bottom = box.bottom - 3;
            bool down = true;
            for (double c = box.left + 3; c <= box.right - 3; c += pen * 0.8, down = !down)
                Stroke(sheet, rng, c, down ? top : bottom, c + pen * 0.8, down ? bottom : top, pen);
            break;
        }
        case Mark::Empty:
            break;
    }
}

// The share of ink, in percent, that recognition measures in a box: the cells at least four pixels
// inside the box lines, over the whole inside area.
double InkShare(const Sheet& sheet, const Box& box) {
    int count = 0;
    for (int r = box.top + 4; r <= box.bottom - 4; ++r)
        for (int c = box.left + 4; c <= box.right - 4; ++c)
            if (sheet.Inside(c, r) && sheet.At(c, r)) ++count;
    const int area = (box.right - box.left - 1) * (box.bottom - box.top - 1);
    return 100.0 * count / area;
}

Sheet Shifted(const Sheet& sheet, int dx, int dy) {
    Sheet out(sheet.width, sheet.height);
    for (int r = 0; r < sheet.height; ++r)
        for (int c = 0; c < sheet.width; ++c)
            if (sheet.At(c, r)) out.Set(c + dx, r + dy);
    return out;
}

// Dust and toner specks of one or two pixels anywhere on the page.
void Specks(Sheet& sheet, std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> col(0, sheet.width - 2), row(0, sheet.height - 2);
    for (int i = 0; i < count; ++i) {
        const int c = col(rng), r = row(rng);
        sheet.Set(c, r);
        if (i % 3 == 0) sheet.Set(c + 1, r);
        if (i % 5 == 0) sheet.Set(c, r + 1);
    }
}

void Write(const Sheet& sheet, const fs::path& file, int dpi) {
    tallyfox::test::WriteGroup4Tiff(sheet.form, file, dpi);
}

FormOptions Options(int width, int height, int dpi, int boxes, int inner, std::vector<int> lines, unsigned seed) {
    FormOptions o;
    o.width = width;
    o.height = height;
    o.dpi = dpi;
    o.boxes = boxes;
    o.innerSize = inner;
    o.lineWidths = std::move(lines);
    o.seed = seed;
    return o;
}

// Whether a page shows a profile's box within 25 pixels of where the profile has it, the way
// classification looks for it: at least 90 % of the cells on the box's outline are ink, one-cell
// breaks bridged. The profile's coordinates are scaled by the ratio of the resolutions.
bool OutlineFound(const Sheet& page, const Box& box, double scale) {
    const int left = static_cast<int>(std::lround(box.left * scale)),
              right = static_cast<int>(std::lround(box.right * scale));
    const int top = static_cast<int>(std::lround(box.top * scale)),
              bottom = static_cast<int>(std::lround(box.bottom * scale));
    const int perimeter = 2 * ((right - left) + (bottom - top));
    auto ink = [&](int c, int r) { return page.Inside(c, r) && page.At(c, r); };
    // A cell counts when it is ink or lies between two ink cells along the outline.
    auto counts = [&](int c, int r, int stepC, int stepR) {
        return ink(c, r) || (ink(c - stepC, r - stepR) && ink(c + stepC, r + stepR));
    };
    for (int dy = -25; dy <= 25; ++dy)
        for (int dx = -25; dx <= 25; ++dx) {
            int count = 0;
            for (int c = left; c <= right; ++c)
                count += counts(c + dx, top + dy, 1, 0) + counts(c + dx, bottom + dy, 1, 0);
            for (int r = top + 1; r < bottom; ++r)
                count += counts(left + dx, r + dy, 0, 1) + counts(right + dx, r + dy, 0, 1);
            if (count >= 0.9 * perimeter) return true;
        }
    return false;
}

// The share, in percent, of a profile's sampled boxes (about ten, evenly spaced) found on a page.
int Confidence(const Sheet& page, int pageDpi, const std::vector<Box>& boxes, int profileDpi) {
    const int n = static_cast<int>(boxes.size());
    const int intervals = std::max(1, std::min(10, n - 1));
    const int step = std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(n - 1) / intervals)));
    int sampled = 0, found = 0;
    for (int m = 0; m < n; m += step, ++sampled)
        found += OutlineFound(page, boxes[m], static_cast<double>(pageDpi) / profileDpi);
    return static_cast<int>(std::nearbyint(100.0 * found / sampled));
}

struct Copy {
    std::string file;
    const Layout* layout;
    int dx, dy;
    std::vector<Mark> marks;  // one per box
    std::vector<double> shares;
    Sheet sheet{0, 0};
};

// Marks for n boxes: every kind at least once, about two boxes in five left empty.
std::vector<Mark> ChooseMarks(std::mt19937& rng, size_t n) {
    std::vector<Mark> marks(n, Mark::Empty);
    std::discrete_distribution<int> kind({40, 30, 20, 10});
    for (Mark& m : marks) m = static_cast<Mark>(kind(rng));
    const Mark each[] = {Mark::Tick, Mark::Cross, Mark::Fill, Mark::Empty};
    for (size_t i = 0; i < 4 && i < n; ++i) {
        if (std::find(marks.begin(), marks.end(), each[i]) != marks.end()) continue;
        marks[rng() % n] = each[i];
    }
    return marks;
}

Copy Fill(const Layout& layout, const Page& blank, const std::string& file, unsigned seed, const fs::path& out) {
    std::mt19937 rng(seed);
    Copy copy{file, &layout, 0, 0, ChooseMarks(rng, blank.boxes.size()), {}};
    std::uniform_int_distribution<int> shift(-8, 8);
    while (copy.dx == 0 && copy.dy == 0) {
        copy.dx = shift(rng);
        copy.dy = shift(rng);
    }
    Sheet sheet = blank.sheet;
    const double pen = layout.dpi >= 300 ? 4.0 : 3.0;
    for (size_t i = 0; i < blank.boxes.size(); ++i) DrawMark(sheet, rng, blank.boxes[i], copy.marks[i], pen);
    sheet = Shifted(sheet, copy.dx, copy.dy);
    Specks(sheet, rng, 150);
    for (const Box& b : blank.boxes)
        copy.shares.push_back(
            InkShare(sheet, {b.left + copy.dx, b.top + copy.dy, b.right + copy.dx, b.bottom + copy.dy}));
    Write(sheet, out / file, layout.dpi);
    copy.sheet = std::move(sheet);
    return copy;
}

std::string BoxNumbers(const Copy& copy, Mark mark) {
    std::string text;
    for (size_t i = 0; i < copy.marks.size(); ++i)
        if (copy.marks[i] == mark) text += (text.empty() ? "" : " ") + std::to_string(i + 1);
    return text.empty() ? "-" : text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: tallyfox-make-samples OUTPUT_FOLDER\n";
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "blank");
    fs::create_directories(out / "filled");
    FreeImage_Initialise();

    auto without = [](FormOptions o, bool FormOptions::*part) {
        o.*part = false;
        return o;
    };
    const std::vector<Layout> layouts = {
        {"survey",
         "Survey: boxes with 2- and 3-pixel lines, rulings, a table",
         200,
         {{Options(1534, 640, 200, 16, 20, {2, 3}, 201), 0, 0},
          {without(Options(1534, 760, 200, 20, 20, {3, 2}, 211), &FormOptions::table), 0, 640}}},
        {"order",
         "Order form: larger boxes with 2-pixel lines, wider margins, a table",
         200,
         {{Options(1420, 700, 200, 11, 26, {2}, 202), 57, 89},
          {without(Options(1420, 560, 200, 9, 26, {2}, 212), &FormOptions::table), 57, 840}}},
        {"inspection",
         "Inspection sheet: boxes with 2-pixel lines, rulings, a table",
         300,
         {{Options(2480, 1240, 300, 32, 30, {2}, 301), 0, 0},
          {without(Options(2480, 1160, 300, 16, 30, {2}, 311), &FormOptions::table), 0, 1240}}},
    };
    const Layout foreign{
        "foreign", "A form without a blank here", 200, {{Options(1480, 1500, 200, 14, 28, {2}, 909), 40, 60}}};

    std::vector<Page> blanks;
    for (const Layout& layout : layouts) {
        blanks.push_back(MakeBlank(layout));
        Write(blanks.back().sheet, out / "blank" / (layout.name + ".tif"), layout.dpi);
    }

    const int copiesPerLayout[] = {5, 4, 3};
    std::vector<Copy> copies;
    for (size_t l = 0; l < layouts.size(); ++l)
        for (int n = 1; n <= copiesPerLayout[l]; ++n) {
            char file[64];
            std::snprintf(file, sizeof file, "%s-%02d.tif", layouts[l].name.c_str(), n);
            copies.push_back(
                Fill(layouts[l], blanks[l], file, 1000 * static_cast<unsigned>(l + 1) + n, out / "filled"));
        }
    const Copy foreignCopy = Fill(foreign, MakeBlank(foreign), "foreign-01.tif", 9001, out / "filled");

    // Every mark must be far from the default fill threshold of 8 %, on the side its kind implies.
    bool clear = true;
    for (const Copy& copy : copies)
        for (size_t i = 0; i < copy.marks.size(); ++i) {
            const bool marked = copy.marks[i] != Mark::Empty;
            if (marked ? copy.shares[i] < 11 : copy.shares[i] > 2) {
                std::cerr << copy.file << " box " << i + 1 << " (" << MarkName(copy.marks[i]) << ") has "
                          << copy.shares[i] << " % ink\n";
                clear = false;
            }
        }

    // Each copy must be recognised as its own form and the foreign page as none of them.
    std::vector<const Copy*> pages;
    for (const Copy& copy : copies) pages.push_back(&copy);
    pages.push_back(&foreignCopy);
    for (const Copy* page : pages) {
        std::cout << page->file << ':';
        for (size_t l = 0; l < layouts.size(); ++l) {
            const int confidence = Confidence(page->sheet, page->layout->dpi, blanks[l].boxes, layouts[l].dpi);
            std::cout << ' ' << layouts[l].name << ' ' << confidence << '%';
            if (page->layout == &layouts[l] ? confidence < 90 : confidence > 40) clear = false;
        }
        std::cout << '\n';
    }

    std::ofstream csv(out / "marks.csv", std::ios::binary);
    csv << "file,profile,box,name,L,T,R,B,dx,dy,mark,checked,ink_percent\n";
    for (const Copy& copy : copies) {
        const Page& blank = blanks[static_cast<size_t>(copy.layout - layouts.data())];
        for (size_t i = 0; i < copy.marks.size(); ++i) {
            const Box& b = blank.boxes[i];
            char share[16];
            std::snprintf(share, sizeof share, "%.1f", copy.shares[i]);
            // L, T, R, B as a profile made from the blank stores them: T is the lower edge, and rows
            // count from 1 at the top.
            csv << "filled/" << copy.file << ',' << copy.layout->name << ',' << i + 1 << ",Un-named-" << i + 1 << ','
                << b.left << ',' << b.bottom + 1 << ',' << b.right << ',' << b.top + 1 << ',' << copy.dx << ','
                << copy.dy << ',' << MarkName(copy.marks[i]) << ',' << (copy.marks[i] != Mark::Empty ? 1 : 0) << ','
                << share << '\n';
        }
    }
    csv.close();

    std::ostringstream md;
    md << "# Sample forms\n\n"
          "Generated by `make samples` (the `tallyfox-make-samples` tool in `tools/`); every run writes the same\n"
          "files. All pages are A4, one bit per pixel, min-is-white, Group 4 compressed, with their resolution set.\n"
          "Boxes are numbered in the order box detection lists them on the blank (top to bottom, then left to\n"
          "right), which is also the order of the names `Un-named-1`, `Un-named-2`, ... that a new profile\n"
          "gives them. `marks.csv` lists every box of every filled copy with its coordinates as the profile\n"
          "stores them, the copy's shift, the mark drawn and the share of ink inside the box.\n\n"
          "## Blank forms (`blank/`)\n\n"
          "| File | Layout | dpi | Pixels | Boxes |\n|---|---|---|---|---|\n";
    for (size_t l = 0; l < layouts.size(); ++l)
        md << "| `blank/" << layouts[l].name << ".tif` | " << layouts[l].title << " | " << layouts[l].dpi << " | "
           << blanks[l].sheet.width << " x " << blanks[l].sheet.height << " | " << blanks[l].boxes.size() << " |\n";
    md << "\n## Filled copies (`filled/`)\n\n"
          "Each copy is its blank with marks drawn in, moved right by dx and down by dy pixels (no rotation),\n"
          "with a few specks of dust. Result files count the vertical shift upwards, so they give about dx, -dy\n"
          "(give or take a line width). Ticks, crosses and fills are checked at the default fill threshold\n"
          "of 8 %; every other box is empty.\n\n"
          "| File | Profile | dx | dy | Tick | Cross | Fill |\n|---|---|---|---|---|---|---|\n";
    for (const Copy& copy : copies)
        md << "| `filled/" << copy.file << "` | " << copy.layout->name << " | " << copy.dx << " | " << copy.dy << " | "
           << BoxNumbers(copy, Mark::Tick) << " | " << BoxNumbers(copy, Mark::Cross) << " | "
           << BoxNumbers(copy, Mark::Fill) << " |\n";
    md << "\n## A page of another form\n\n"
          "`filled/"
       << foreignCopy.file << "` is a filled page of a form with " << foreignCopy.marks.size()
       << " boxes of its own and no blank in\n`blank/`: processed with the three profiles above it stays "
          "unclassified.\n";
    std::ofstream(out / "README.md", std::ios::binary) << md.str();

    FreeImage_DeInitialise();
    std::cout << "Wrote " << layouts.size() << " blank forms, " << copies.size() + 1
              << " filled pages, README.md and marks.csv to " << out.string() << '\n';
    return clear ? 0 : 1;
}
