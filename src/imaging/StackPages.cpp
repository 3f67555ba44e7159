// Splitting a stack into one-page files. Every page is first written as its own TIFF file: a TIFF
// page copied as stored, a PDF page rendered. A copied page that is not yet one-bit Group 4
// min-is-white is then decoded, reduced to one bit and saved over its copy. Last, the page's
// origin is recorded in it.
#include "imaging/StackPages.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "imaging/PdfPages.h"
#include "imaging/StackOrigin.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {
namespace {

// Whether the first page of `file` is one-bit Group 4 with white as 0, the form every page takes.
bool IsGroup4MinIsWhite(const std::filesystem::path& file) {
    TiffFile tif = OpenTiff(file, "r");
    if (!tif) return false;
    uint16_t compression = 0, bits = 0, samples = 0, photometric = 0;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric)) return false;
    return compression == COMPRESSION_CCITTFAX4 && bits == 1 && samples == 1 && photometric == PHOTOMETRIC_MINISWHITE;
}

// Decodes the one-page `file`, reduces it to one bit and writes it back as Group 4.
void ReduceToGroup4(const std::filesystem::path& file) {
    ImageHandle bitmap = DecodeImage(file, ImageKind::Tif);
    if (!bitmap) {
        const std::string why = TakeLastImageError();
        throw Failure("the page cannot be decoded" + (why.empty() ? std::string() : " (" + why + ")"));
    }
    const unsigned dpmX = FreeImage_GetDotsPerMeterX(bitmap.get()), dpmY = FreeImage_GetDotsPerMeterY(bitmap.get());
    if (FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP || FreeImage_GetBPP(bitmap.get()) > 1) {
        ImageHandle reduced = ThresholdToOneBit(bitmap);
        if (!reduced) throw Failure("the page cannot be reduced to one bit");
        bitmap = std::move(reduced);
    }
    NormaliseOneBit(bitmap);
    FreeImage_SetDotsPerMeterX(bitmap.get(), dpmX);
    FreeImage_SetDotsPerMeterY(bitmap.get(), dpmY);
    SaveGroup4Tiff(bitmap, file);
}

// Whether a classic TIFF file's first directory says plainly that no page follows it (its link to
// the next directory is 0), read from the two places that hold it. Any doubt (another header, a
// short file, BigTIFF) gives false and the file is left to libtiff. This spares libtiff's opening
// and mapping of every page at the start of a run, where nearly every file is a single page.
bool PlainlyOnePageTiff(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[8] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    const bool little = header[0] == 'I' && header[1] == 'I';
    if (!little && !(header[0] == 'M' && header[1] == 'M')) return false;
    const auto number = [little](const unsigned char* p, int bytes) {
        uint32_t value = 0;
        for (int k = 0; k < bytes; ++k) value |= static_cast<uint32_t>(p[little ? k : bytes - 1 - k]) << (8 * k);
        return value;
    };
    if (number(header + 2, 2) != 42) return false;
    const uint32_t directory = number(header + 4, 4);
    unsigned char count[2] = {};
    if (directory < 8 || !in.seekg(directory) || !in.read(reinterpret_cast<char*>(count), sizeof count)) return false;
    unsigned char next[4] = {};
    if (!in.seekg(static_cast<std::streamoff>(directory) + 2 + 12 * static_cast<std::streamoff>(number(count, 2))) ||
        !in.read(reinterpret_cast<char*>(next), sizeof next))
        return false;
    return number(next, 4) == 0;
}

}  // namespace

StackKind StackKindOf(const std::filesystem::path& file) {
    if (IsPdfFile(file)) return StackKind::Pdf;
    if (ImageKindOf(file) != ImageKind::Tif) return StackKind::None;
    if (PlainlyOnePageTiff(file)) return StackKind::None;
    TiffInspector inspector;
    inspector.SetImage(file);
    TakeLastTiffError();
    return inspector.PageCount() > 1 ? StackKind::Tiff : StackKind::None;
}

std::string StackPageName(const std::filesystem::path& stack, int page) {
    char number[16];
    std::snprintf(number, sizeof number, "-p%03d.tif", page);
    return Utf8FromPath(stack.stem()) + number;
}

StackFile::StackFile(const std::filesystem::path& file, StackKind kind) : file_(file), kind_(kind) {
    if (kind == StackKind::Pdf) {
        pdf_ = std::make_unique<PdfPages>(file);
        pages_ = pdf_->PageCount();
        return;
    }
    TiffInspector inspector;
    inspector.SetImage(file);
    pages_ = inspector.PageCount();
    if (pages_ < 1) {
        const std::string why = TakeLastTiffError();
        throw Failure("Cannot read the TIFF file " + Utf8FromPath(file.filename()) + (why.empty() ? "" : ": " + why));
    }
}

StackFile::~StackFile() = default;

void StackFile::WritePage(int page, const std::filesystem::path& target) {
    const std::string stackName = Utf8FromPath(file_.filename());
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) throw Failure(Utf8FromPath(target) + " already exists.");
    try {
        if (pdf_) {
            if (!pdf_->CopyScanAsStored(page, target)) SaveGroup4Tiff(pdf_->RenderOneBit(page), target);
        } else {
            TiffInspector out;
            out.SetImage(target);
            out.AppendPages(file_, page, 1);
            if (!IsGroup4MinIsWhite(target)) ReduceToGroup4(target);
        }
        WriteStackOrigin(target, StackOrigin{stackName, page});
    } catch (...) {
        std::filesystem::remove(target, ec);
        const std::string why = DescribeCurrentException();
        if (why.rfind("Cannot read the PDF file", 0) == 0) throw;  // already names the file and the fault
        throw Failure("Cannot split page " + std::to_string(page) + " of " + stackName + ": " + why);
    }
}

void MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(to, error))
        throw Failure("Cannot move " + Utf8FromPath(from) + ": " + Utf8FromPath(to) + " already exists.");
    fs::rename(from, to, error);
    if (!error) return;
    if (error != std::errc::cross_device_link)
        throw Failure("Cannot move " + Utf8FromPath(from) + " to " + Utf8FromPath(to) + ": " + error.message());
    if (!fs::copy_file(from, to, fs::copy_options::none, error) || error) {
        std::error_code ignored;
        fs::remove(to, ignored);
        throw Failure("Cannot copy " + Utf8FromPath(from) + " to " + Utf8FromPath(to) + ": " + error.message());
    }
    fs::remove(from, error);
}

std::vector<std::string> SplitStackInto(const std::filesystem::path& stack, StackKind kind,
                                        const std::filesystem::path& folder, const std::filesystem::path& scratch,
                                        const NameTaken& taken, const std::function<void()>& afterPage) {
    namespace fs = std::filesystem;
    StackFile file(stack, kind);
    std::vector<std::string> names;
    for (int page = 1; page <= file.PageCount(); ++page) {
        names.push_back(StackPageName(stack, page));
        const std::string where = taken(names.back());
        if (!where.empty())
            throw Failure("The stack " + Utf8FromPath(stack.filename()) + " was not split: its page " +
                          std::to_string(page) + " would be " + names.back() + ", which is already " + where +
                          ". Nothing was overwritten; rename the stack or move that file away.");
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    if (ec) throw Failure("Cannot create " + Utf8FromPath(scratch) + ": " + ec.message());
    std::vector<fs::path> placed;
    try {
        for (int page = 1; page <= file.PageCount(); ++page) {
            file.WritePage(page, scratch / PathFromUtf8(names[page - 1]));
            if (afterPage) afterPage();
        }
        for (const std::string& name : names) {
            MoveWithoutReplacing(scratch / PathFromUtf8(name), folder / PathFromUtf8(name));
            placed.push_back(folder / PathFromUtf8(name));
        }
    } catch (...) {
        for (const fs::path& page : placed) fs::remove(page, ec);
        fs::remove_all(scratch, ec);
        throw;
    }
    fs::remove_all(scratch, ec);
    return names;
}

}  // namespace tallyfox
