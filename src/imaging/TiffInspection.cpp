// TIFF inspection on libtiff. The compression of the first page is read from TIFFTAG_COMPRESSION
// (and, for CCITT Group 3, bit 0 of TIFFTAG_T4OPTIONS, which tells two-dimensional coding) and
// mapped to the program's code. Page edits copy pages as they are stored: the tags that describe a
// page and its raw strips or tiles, without decoding, into a new file beside the old one, which is
// then renamed over it. libtiff's messages go to handlers installed once: warnings are dropped,
// errors are kept per thread for the failure description.
#include "imaging/TiffInspection.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/Failure.h"
#include "app/Paths.h"

namespace tallyfox {
namespace {

thread_local std::string lastTiffError;

void DropWarning(const char*, const char*, va_list) {}

void KeepError(const char* module, const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    // Debian's FreeImage asks libtiff for tags that this libtiff does not know, and every such
    // question is reported as an error although nothing failed; it is no description of anything.
    if (module && std::string_view(module) == "TIFFFieldWithTag") return;
    lastTiffError = module && *module ? std::string(module) + ": " + text : std::string(text);
}

TiffFile OpenForReading(const std::filesystem::path& file) {
    TakeLastTiffError();
    TiffFile tif = OpenTiff(file, "r");
    if (!tif) {
        const std::string why = TakeLastTiffError();
        throw Failure("Cannot open the TIFF file " + Utf8FromPath(file) + (why.empty() ? "" : " (" + why + ")"));
    }
    return tif;
}

int CodeOfCurrentPage(TIFF* tif) {
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
        case COMPRESSION_NONE: return 1;
        case COMPRESSION_CCITTRLE: return 3;
        case COMPRESSION_CCITTFAX3: {
            uint32_t options = 0;
            TIFFGetField(tif, TIFFTAG_T4OPTIONS, &options);
            return (options & GROUP3OPT_2DENCODING) ? kCompressionNotAccepted : 2;
        }
        case COMPRESSION_CCITTFAX4: return 5;
        case COMPRESSION_LZW: return 9;
        case COMPRESSION_PACKBITS: return 4;
        default: return kCompressionNotAccepted;
    }
}

template <typename T>
void CopyScalar(TIFF* in, TIFF* out, uint32_t tag) {
    T value{};
    if (TIFFGetField(in, tag, &value)) TIFFSetField(out, tag, value);
}

void CopyText(TIFF* in, TIFF* out, uint32_t tag) {
    const char* value = nullptr;
    if (TIFFGetField(in, tag, &value) && value) TIFFSetField(out, tag, value);
}

// Copies the current page of `in` to a new page of `out` as it is stored; `page` (from 0) and
// `pages` give the page number written.
void CopyPage(TIFF* in, TIFF* out, int page, int pages) {
    // The compression comes first: the tags of its codec (Group 3 and 4 options, the predictor)
    // exist on the new page only once it is set.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_OJPEG) throw Failure("A TIFF page with old-style JPEG compression cannot be copied.");
    TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
    for (uint32_t tag : {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_ROWSPERSTRIP, TIFFTAG_TILEWIDTH,
                         TIFFTAG_TILELENGTH})
        CopyScalar<uint32_t>(in, out, tag);
    if (compression == COMPRESSION_CCITTFAX3) CopyScalar<uint32_t>(in, out, TIFFTAG_T4OPTIONS);
    if (compression == COMPRESSION_CCITTFAX4) CopyScalar<uint32_t>(in, out, TIFFTAG_T6OPTIONS);
    if (compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE)
        CopyScalar<uint16_t>(in, out, TIFFTAG_PREDICTOR);
    for (uint32_t tag : {TIFFTAG_BITSPERSAMPLE, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_PHOTOMETRIC, TIFFTAG_FILLORDER,
                         TIFFTAG_ORIENTATION, TIFFTAG_PLANARCONFIG, TIFFTAG_RESOLUTIONUNIT, TIFFTAG_SAMPLEFORMAT,
                         TIFFTAG_THRESHHOLDING, TIFFTAG_YCBCRPOSITIONING})
        CopyScalar<uint16_t>(in, out, tag);
    for (uint32_t tag : {TIFFTAG_XRESOLUTION, TIFFTAG_YRESOLUTION, TIFFTAG_XPOSITION, TIFFTAG_YPOSITION})
        CopyScalar<float>(in, out, tag);
    for (uint32_t tag : {TIFFTAG_SOFTWARE, TIFFTAG_DATETIME, TIFFTAG_IMAGEDESCRIPTION, TIFFTAG_DOCUMENTNAME,
                         TIFFTAG_PAGENAME, TIFFTAG_ARTIST, TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_HOSTCOMPUTER})
        CopyText(in, out, tag);

    uint16_t bits = 1;
    TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &bits);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (TIFFGetField(in, TIFFTAG_COLORMAP, &red, &green, &blue)) TIFFSetField(out, TIFFTAG_COLORMAP, red, green, blue);
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(in, TIFFTAG_EXTRASAMPLES, &extraCount, &extra)) TIFFSetField(out, TIFFTAG_EXTRASAMPLES, extraCount, extra);
    uint16_t subH = 0, subV = 0;
    if (TIFFGetField(in, TIFFTAG_YCBCRSUBSAMPLING, &subH, &subV)) TIFFSetField(out, TIFFTAG_YCBCRSUBSAMPLING, subH, subV);
    float* reference = nullptr;
    if (TIFFGetField(in, TIFFTAG_REFERENCEBLACKWHITE, &reference)) TIFFSetField(out, TIFFTAG_REFERENCEBLACKWHITE, reference);
    uint32_t count = 0;
    void* data = nullptr;
    if (TIFFGetField(in, TIFFTAG_ICCPROFILE, &count, &data)) TIFFSetField(out, TIFFTAG_ICCPROFILE, count, data);
    if (compression == COMPRESSION_JPEG && TIFFGetField(in, TIFFTAG_JPEGTABLES, &count, &data) && count > 0)
        TIFFSetField(out, TIFFTAG_JPEGTABLES, count, data);

    TIFFSetField(out, TIFFTAG_SUBFILETYPE, pages > 1 ? FILETYPE_PAGE : 0);
    TIFFSetField(out, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page), static_cast<uint16_t>(pages));

    const bool tiled = TIFFIsTiled(in) != 0;
    const uint32_t chunks = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
    uint64_t* sizes = nullptr;
    TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &sizes);
    if (!sizes && chunks > 0) throw Failure("A TIFF page without byte counts cannot be copied.");
    std::vector<uint8_t> buffer;
    for (uint32_t c = 0; c < chunks; ++c) {
        buffer.resize(static_cast<size_t>(sizes[c]));
        const tmsize_t got = tiled ? TIFFReadRawTile(in, c, buffer.data(), static_cast<tmsize_t>(buffer.size()))
                                   : TIFFReadRawStrip(in, c, buffer.data(), static_cast<tmsize_t>(buffer.size()));
        if (got < 0) throw Failure("Cannot read a TIFF page: " + TakeLastTiffError());
        const tmsize_t put = tiled ? TIFFWriteRawTile(out, c, buffer.data(), got) : TIFFWriteRawStrip(out, c, buffer.data(), got);
        if (put != got) throw Failure("Cannot write a TIFF page: " + TakeLastTiffError());
    }
    if (!TIFFWriteDirectory(out)) throw Failure("Cannot write a TIFF page: " + TakeLastTiffError());
}

struct PageRun {
    std::filesystem::path file;
    int first;  // from 0
    int count;
};

// Writes the pages named by `runs`, in order, into a file beside `target` and renames it over
// `target`; on a failure the partial file is removed and `target` stays as it was.
void WritePages(const std::filesystem::path& target, const std::vector<PageRun>& runs) {
    int total = 0;
    for (const PageRun& run : runs) total += run.count;
    std::filesystem::path partial = target;
    partial += ".partial";
    try {
        {
            TiffFile out = OpenTiff(partial, "w");
            if (!out) throw Failure("Cannot create " + Utf8FromPath(partial) + ": " + TakeLastTiffError());
            int written = 0;
            for (const PageRun& run : runs) {
                TiffFile in = OpenForReading(run.file);
                for (int p = run.first; p < run.first + run.count; ++p) {
                    if (!TIFFSetDirectory(in.get(), static_cast<tdir_t>(p)))
                        throw Failure("Cannot read page " + std::to_string(p + 1) + " of " + Utf8FromPath(run.file));
                    CopyPage(in.get(), out.get(), written++, total);
                }
            }
        }
        std::filesystem::rename(partial, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

int CountPages(const std::filesystem::path& file) {
    TiffFile tif = OpenForReading(file);
    return static_cast<int>(TIFFNumberOfDirectories(tif.get()));
}

}  // namespace

void TiffCloser::operator()(TIFF* tif) const { TIFFClose(tif); }

TiffFile OpenTiff(const std::filesystem::path& file, const char* mode) {
    InstallTiffHandlers();
    // Files are read, not mapped: the pages are small and read a few times each, and unmapping a
    // file in a program with many threads interrupts every core they run on.
    const std::string unmapped = mode[0] == 'r' ? std::string(mode) + "m" : std::string(mode);
#ifdef _WIN32
    return TiffFile(TIFFOpenW(file.wstring().c_str(), unmapped.c_str()));
#else
    return TiffFile(TIFFOpen(file.c_str(), unmapped.c_str()));
#endif
}

int TiffCompressionCode(const std::filesystem::path& file) {
    TiffFile tif = OpenTiff(file, "r");
    return tif ? CodeOfCurrentPage(tif.get()) : kCompressionNotAccepted;
}

bool IsAcceptedCompression(int code) {
    switch (code) {
        case 1: case 2: case 3: case 4: case 5: case 9: return true;
        default: return false;
    }
}

void TiffInspector::SetImage(const std::filesystem::path& file) {
    TiffFile tif = OpenTiff(file, "r");
    SetImage(file, tif.get());
}

void TiffInspector::SetImage(const std::filesystem::path& file, TIFF* tif) {
    image_ = file;
    compression_ = kCompressionNotAccepted;
    pageCount_ = 0;
    if (!tif) return;
    compression_ = CodeOfCurrentPage(tif);
    pageCount_ = static_cast<int>(TIFFNumberOfDirectories(tif));
}

void TiffInspector::DeletePages(int first, int count) {
    const int pages = CountPages(image_);
    if (first < 1 || count < 0 || first - 1 + count > pages)
        throw Failure("Cannot delete pages " + std::to_string(first) + " to " + std::to_string(first + count - 1) +
                      " of a file with " + std::to_string(pages) + " pages.");
    if (count == 0) return;
    if (count == pages) throw Failure("Cannot delete every page of " + Utf8FromPath(image_) + ".");
    std::vector<PageRun> keep;
    if (first > 1) keep.push_back({image_, 0, first - 1});
    if (first - 1 + count < pages) keep.push_back({image_, first - 1 + count, pages - (first - 1 + count)});
    WritePages(image_, keep);
    SetImage(image_);
}

void TiffInspector::AppendPages(const std::filesystem::path& source, int firstSourcePage, int count) {
    const int sourcePages = CountPages(source);
    if (count < 0) count = sourcePages - (firstSourcePage - 1);
    if (firstSourcePage < 1 || count < 0 || firstSourcePage - 1 + count > sourcePages)
        throw Failure("Cannot append pages " + std::to_string(firstSourcePage) + " to " +
                      std::to_string(firstSourcePage + count - 1) + " of a file with " + std::to_string(sourcePages) +
                      " pages.");
    std::vector<PageRun> runs;
    std::error_code ec;
    if (std::filesystem::exists(image_, ec)) runs.push_back({image_, 0, CountPages(image_)});
    runs.push_back({source, firstSourcePage - 1, count});
    WritePages(image_, runs);
    SetImage(image_);
}

void InstallTiffHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetWarningHandler(&DropWarning);
        TIFFSetErrorHandler(&KeepError);
    });
}

std::string TakeLastTiffError() { return std::exchange(lastTiffError, std::string()); }


TiffDpi TiffResolution(const std::filesystem::path& file) {
    TiffFile tif = OpenTiff(file, "r");
    TakeLastTiffError();
    return TiffResolutionOf(tif.get());
}

TiffDpi TiffResolutionOf(TIFF* tif) {
    TiffDpi dpi;
    if (!tif) return dpi;
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    const double perInch = unit == RESUNIT_INCH ? 1.0 : unit == RESUNIT_CENTIMETER ? 2.54 : 0.0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) == 1 && x > 0) dpi.x = x * perInch;
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) == 1 && y > 0) dpi.y = y * perInch;
    return dpi;
}

}  // namespace tallyfox
