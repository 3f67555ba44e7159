#pragma once
// Reading one page image as a value: the kind is given, the file is decoded with FreeImage and
// prepared (bit 1 = ink, palette white/black), checked to be a two-colour raster of 16-bit size,
// and its ink matrix filled. When a folder for view copies is given, a page the image view cannot
// show from its own file gets a Group 4 copy there. Nothing here reports, logs or keeps state: the
// window's image reader (ReadImageFile) and the batch workers both call it.
#include <filesystem>
#include <optional>
#include <string>

#include "imaging/ImagePreparation.h"
#include "imaging/PageBitmap.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {

enum class PageReadOutcome {
    Read,     // Page holds the page
    Refused,  // the page is not a one-bit bitmap; Text is the refusal
    Failed,   // the file could not be read; Text is the description
};

struct PageRead {
    PageReadOutcome Outcome = PageReadOutcome::Failed;
    std::string Text;
    // A working copy could not be stored in the copy folder (Failed with the StorageFailure's text).
    bool StorageFailed = false;
    // Read: the whole page (bitmap, sizes, ink matrix in the storage passed in, resolution, origin;
    // no work matrix). Otherwise the bitmap and, untouched, the ink matrix of the page passed in,
    // except that once decoding was tried Page.ImageHandle is what the decoder gave (empty when it
    // failed), prepared, also when the page is refused.
    PageBitmap Page;
    // The file the image view shows: the page's own file or its copy; empty when the page was not
    // decoded and prepared.
    std::filesystem::path Shown;
    // A TIFF's inspection (compression, page count), once it was decoded.
    std::optional<TiffInspector> Tiff;
};

// Reads the page `file` as `kind` (not Unknown). `copyFolder` empty: no view copy is made and Shown
// is the file itself. `done` is a page the caller is done with: its bitmap is let go just before
// decoding and its ink matrix's storage holds the new matrix, which saves allocating one per page;
// only those two are taken from it. Never throws.
PageRead ReadPage(const std::filesystem::path& file, ImageKind kind, const std::filesystem::path& copyFolder,
                  PageBitmap done = {});

}  // namespace tallyfox
