#pragma once
// PDF pages as page images, with poppler. A PDF is opened once; each page is rendered in grey at
// the resolution of its scan (the embedded image, when the page is one image covering most of
// it, as scanners write them) or else at 300 dpi, and reduced to one bit by the same threshold
// as every other grey page (ThresholdToOneBit), with the resolution recorded in the bitmap.
//
// A PDF that needs a password, one that poppler cannot open, and one in which poppler meets
// damage while opening, measuring or rendering (a truncated file, a broken image stream) is
// refused with a Failure that says which; poppler's messages never reach the terminal.
#include <filesystem>
#include <memory>

#include "imaging/ImageHandle.h"

namespace tallyfox {

inline constexpr double kPdfDefaultDpi = 300.0;

struct PdfPageResolution {
    double DpiX = kPdfDefaultDpi;
    double DpiY = kPdfDefaultDpi;
    bool FromScan = false;  // true: taken from the page's embedded image
};

class PdfPages {
public:
    // Opens `file` (Failure when it is locked, damaged or no PDF, or has no pages).
    explicit PdfPages(const std::filesystem::path& file);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    int PageCount() const;
    // The resolution page `page` (from 1) is rendered at.
    PdfPageResolution Resolution(int page);
    // Page `page` (from 1) as a normalised one-bit bitmap (bit 1 ink) with its resolution set.
    ImageHandle RenderOneBit(int page);
    // When page `page` is one Group 4 scan filling the page, writes that scan's code as stored into
    // the new one-page Group 4 min-is-white TIFF `target` and returns true; else writes nothing and
    // returns false. The code is decoded once to check it. Failure when writing fails.
    bool CopyScanAsStored(int page, const std::filesystem::path& target);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether `file` is named as a PDF (extension .pdf in any letter case).
bool IsPdfFile(const std::filesystem::path& file);

}  // namespace tallyfox
