#pragma once
// TIFF inspection on libtiff: the compression of a file as the program's compression code, the
// page count, and deleting and appending pages of a multi-page file.
//
// Compression codes: 1 none, 2 CCITT Group 3 one-dimensional, 3 modified Huffman (CCITT RLE),
// 4 PackBits, 5 CCITT Group 4, 9 LZW. These six are "accepted": such a file is read as it is.
// Every other compression (Group 3 two-dimensional, JPEG, Deflate, ...) and a file libtiff cannot
// open have no accepted code (0).
#include <filesystem>
#include <memory>
#include <string>

typedef struct tiff TIFF;  // libtiff's file handle (tiffio.h)

namespace tallyfox {

inline constexpr int kCompressionNotAccepted = 0;

// The code of the first page of `file`, or kCompressionNotAccepted.
int TiffCompressionCode(const std::filesystem::path& file);
bool IsAcceptedCompression(int code);

// The inspection component: pointed at one file at a time; remembers what it last reported.
class TiffInspector {
public:
    // Points at `file` and reads its compression code and page count (0 / 0 when unreadable).
    void SetImage(const std::filesystem::path& file);
    // The same from `tif`, a handle open on `file` (null when it could not be opened).
    void SetImage(const std::filesystem::path& file, TIFF* tif);
    const std::filesystem::path& Image() const { return image_; }
    int Compression() const { return compression_; }
    int PageCount() const { return pageCount_; }
    // Removes `count` pages starting at the 1-based page `first` (Failure on a bad range or I/O).
    void DeletePages(int first, int count);
    // Appends `count` pages of `source` from its 1-based page `firstSourcePage` (count -1: all
    // from there) to the end of the file pointed at, which is created when missing. Pages are
    // copied as stored; the file is rewritten beside itself and renamed over (Failure on I/O).
    void AppendPages(const std::filesystem::path& source, int firstSourcePage = 1, int count = -1);

private:
    std::filesystem::path image_;
    int compression_ = kCompressionNotAccepted;
    int pageCount_ = 0;
};

// A libtiff file handle that closes its file.
struct TiffCloser {
    void operator()(TIFF* tif) const;
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;
// Opens `file` with libtiff in `mode` ("r", "w", "r+"), the handlers installed; empty on failure.
TiffFile OpenTiff(const std::filesystem::path& file, const char* mode);

// Installs libtiff's warning and error handlers once, so its messages never reach the terminal;
// errors are kept for the failure description (TakeLastTiffError). Libtiff's question about
// unknown tags, which Debian's FreeImage makes for every TIFF, is dropped as noise.
void InstallTiffHandlers();
// The latest libtiff error message of this thread, cleared by the call.
std::string TakeLastTiffError();

// The resolution the first page of a TIFF file records, in dots per inch (inch or centimetre
// units), each axis 0 when the file records none, gives no unit, or cannot be opened.
struct TiffDpi {
    double x = 0;
    double y = 0;
};
TiffDpi TiffResolution(const std::filesystem::path& file);
// The same from an open handle (null: none).
TiffDpi TiffResolutionOf(TIFF* tif);

}  // namespace tallyfox
