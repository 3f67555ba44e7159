// Reading and writing a split page's origin with libtiff. Writing opens the one-page file for
// update, sets the three tags and rewrites its directory; the strips are not touched.
#include "imaging/StackOrigin.h"

#include <tiffio.h>

#include <cstring>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {

StackOrigin ReadStackOrigin(const std::filesystem::path& file) {
    TiffFile tif = OpenTiff(file, "r");
    // Discards the message of a failed open, so a later caller doesn't report it as its own; the
    // null handle then yields an empty origin.
    TakeLastTiffError();
    return StackOriginOf(tif.get());
}

StackOrigin StackOriginOf(TIFF* tif) {
    if (!tif) return {};
    const char* software = nullptr;
    const char* document = nullptr;
    uint16_t page = 0, pages = 0;
    // The strings belong to libtiff and are valid only while the handle is open; the returned
    // StackOrigin holds its own copy.
    if (!TIFFGetField(tif, TIFFTAG_SOFTWARE, &software) || !software || std::strcmp(software, kStackPageSoftware) != 0)
        return {};
    if (!TIFFGetField(tif, TIFFTAG_DOCUMENTNAME, &document) || !document || !*document) return {};
    if (!TIFFGetField(tif, TIFFTAG_PAGENUMBER, &page, &pages)) return {};
    // The tag counts from 0, so a stored 4 becomes page 5.
    return StackOrigin{document, page + 1};
}

void WriteStackOrigin(const std::filesystem::path& file, const StackOrigin& origin) {
    // Clears any older message first, since the check after closing treats any message as a
    // failure of this write.
    TakeLastTiffError();
    TiffFile tif = OpenTiff(file, "r+");
    const auto fail = [&](const std::string& what) {
        const std::string why = TakeLastTiffError();
        throw Failure("Cannot " + what + " " + Utf8FromPath(file) + (why.empty() ? "" : ": " + why));
    };
    if (!tif) fail("open");
    TIFFSetField(tif.get(), TIFFTAG_SOFTWARE, kStackPageSoftware);
    TIFFSetField(tif.get(), TIFFTAG_DOCUMENTNAME, origin.Stack.c_str());
    // Page must be at least 1, and page 5 is stored as 4. The second value is the total, where 0
    // means not known.
    TIFFSetField(tif.get(), TIFFTAG_PAGENUMBER, static_cast<uint16_t>(origin.Page - 1), static_cast<uint16_t>(0));
    if (!TIFFRewriteDirectory(tif.get())) fail("write the page number into");
    // Closed before the last check so that errors raised while closing are caught too.
    tif.reset();
    if (!TakeLastTiffError().empty()) fail("write the page number into");
}

}  // namespace tallyfox
