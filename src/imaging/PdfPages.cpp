// PDF pages with poppler. Rendering goes through poppler's C++ interface; the resolution of a
// page's scan is measured with poppler's own page interpreter: a listening output device notes
// every image the page draws (its size in pixels and where the current matrix puts it) and whether
// anything else visible is drawn. A page that draws exactly one image covering at least half of it
// is a scan and is rendered at that image's pixels per inch along each page axis, so that its
// pixels map one to one; any other page is rendered at 300 dpi.
//
// The usual scanner page, one upright image filling the page exactly with nothing drawn over it
// (invisible text, as recognised text layers are, does not count), would come out of the
// rasteriser as the image's own pixels. Such a page is not rasterised: the listener has poppler
// decode the image and convert it to grey with the image's own colour map, exactly the values the
// rasteriser would draw, which is many times faster. When that image is stored as Group 4 fax
// code whose white is the page's white, its code is kept as it is stored instead, and the page is
// written as a Group 4 TIFF without coding it again; libtiff then decodes that file once, as the
// image reader will, and a code that does not decode refuses the PDF as damaged.
//
// poppler reports problems through one process-wide callback. While a PDF is open here the
// callback keeps the messages of the categories that mean damage (syntax errors, I/O, internal
// and unimplemented features); syntax warnings, which poppler works around, are dropped. A
// document is only ever used on one thread.
#include "imaging/PdfPages.h"

#include <FreeImage.h>
#include <tiffio.h>

#include <Error.h>
#include <GfxState.h>
#include <OutputDev.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <goo/GooString.h>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"

namespace tallyfox {
namespace {

// Pages whose rendering would exceed the page coordinates' 16-bit range are refused up front.
constexpr double kLargestSide = 32767.0;
// A scan's resolution outside this range is taken for a page that is no plain scan.
constexpr double kLowestScanDpi = 50.0;
constexpr double kHighestScanDpi = 1200.0;

thread_local std::vector<std::string> damage;

void KeepDamage(ErrorCategory category, Goffset, const char* message) {
    switch (category) {
        case errSyntaxError:
        case errIO:
        case errInternal:
        case errUnimplemented:
            if (damage.size() < 8) damage.emplace_back(message ? message : "");
            break;
        default:
            break;
    }
}

void DropMessage(const std::string&, void*) {}

// Notes the images a page draws and counts the other things it draws; draws nothing. With
// `capture` set, the first image is decoded to grey when it fills the page exactly.
class ImageListener final : public OutputDev {
public:
    struct Drawn {
        int width = 0, height = 0;
        double ctm[6]{};
    };
    bool capture = false;

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
    void startPage(int, GfxState* state, XRef*) override {
        pageWidth = state->getPageWidth();
        pageHeight = state->getPageHeight();
        images.clear();
        otherContent = 0;
        grey.clear();
        group4.clear();
    }
    void stroke(GfxState*) override { ++otherContent; }
    void fill(GfxState*) override { ++otherContent; }
    void eoFill(GfxState*) override { ++otherContent; }
    void beginString(GfxState* state, const GooString*) override {
        if (state->getRender() != 3) ++otherContent;  // 3: invisible
    }
    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert, bool interpolate,
                       bool inlineImg) override {
        Note(state, width, height);
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);  // skips inline data
    }
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override {
        Note(state, width, height);
        if (capture && images.size() == 1 && !maskColors && colorMap && FillsThePage(images.front())) {
            if (!inlineImg && IsPlainGroup4Fax(str, width, colorMap)) {
                str->getNextStream()->fillString(group4);
            } else {
                Decode(str, width, height, colorMap);
            }
            return;
        }
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    }
    void drawMaskedImage(GfxState* state, Object*, Stream*, int width, int height, GfxImageColorMap*, bool, Stream*, int,
                         int, bool, bool) override {
        Note(state, width, height);
    }
    void drawSoftMaskedImage(GfxState* state, Object*, Stream*, int width, int height, GfxImageColorMap*, bool, Stream*,
                             int, int, GfxImageColorMap*, bool) override {
        Note(state, width, height);
    }

    double pageWidth = 0, pageHeight = 0;  // points, as the page is shown
    std::vector<Drawn> images;
    int otherContent = 0;       // fills, strokes and visible text
    std::vector<uint8_t> grey;  // the captured image, top row first; empty when none
    std::string group4;         // its Group 4 code as stored, when it is stored so; else empty

private:
    // Upright, not mirrored, corners on the page's corners (to a thousandth of a point).
    bool FillsThePage(const Drawn& image) const {
        const double* m = image.ctm;
        constexpr double e = 1e-3;
        return std::abs(m[0] - pageWidth) < e && std::abs(m[1]) < e && std::abs(m[2]) < e &&
               std::abs(m[3] + pageHeight) < e && std::abs(m[4]) < e && std::abs(m[5] - pageHeight) < e;
    }
    // One-bit Group 4 fax code of the image's width, the only filter of the image, whose decoded
    // white comes out white. The fax parameters are read from the image's dictionary, with the
    // defaults a PDF reader applies.
    static bool IsPlainGroup4Fax(Stream* str, int width, GfxImageColorMap* colorMap) {
        Dict* dict = str->getDict();
        if (str->getKind() != strCCITTFax || !str->getNextStream() || !dict) return false;
        Object filter = dict->lookup("Filter");
        if (filter.isNull()) filter = dict->lookup("F");
        if (filter.isArray() && filter.arrayGetLength() == 1) filter = filter.arrayGet(0);
        if (!filter.isName("CCITTFaxDecode") && !filter.isName("CCF")) return false;
        Object parameters = dict->lookup("DecodeParms");
        if (parameters.isNull()) parameters = dict->lookup("DP");
        if (parameters.isArray() && parameters.arrayGetLength() == 1) parameters = parameters.arrayGet(0);
        int k = 0, columns = 1728;
        bool byteAlign = false, blackIs1 = false;
        if (parameters.isDict()) {
            const Object kValue = parameters.dictLookup("K"), columnsValue = parameters.dictLookup("Columns");
            if (kValue.isInt()) k = kValue.getInt();
            if (columnsValue.isInt()) columns = columnsValue.getInt();
            byteAlign = parameters.dictLookup("EncodedByteAlign").getBoolWithDefaultValue(false);
            blackIs1 = parameters.dictLookup("BlackIs1").getBoolWithDefaultValue(false);
        } else if (!parameters.isNull()) {
            return false;
        }
        if (k >= 0 || byteAlign || columns != width) return false;
        if (colorMap->getNumPixelComps() != 1 || colorMap->getBits() != 1) return false;
        // The fax decoder gives white as 1 unless BlackIs1; the colour map turns that into grey.
        const unsigned char white = blackIs1 ? 0 : 1, black = 1 - white;
        GfxGray whiteGrey, blackGrey;
        colorMap->getGray(&white, &whiteGrey);
        colorMap->getGray(&black, &blackGrey);
        return colToByte(whiteGrey) == 255 && colToByte(blackGrey) == 0;
    }
    static void NoteShortImage() {
        if (damage.size() < 8) damage.emplace_back("the scanned image ends early");
    }
    // Decodes the image into `grey`.
    void Decode(Stream* str, int width, int height, GfxImageColorMap* colorMap) {
        ImageStream pixels(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
        pixels.reset();
        grey.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
        for (int y = 0; y < height; ++y) {
            unsigned char* line = pixels.getLine();
            if (!line) {
                NoteShortImage();
                break;
            }
            colorMap->getGrayLine(line, grey.data() + static_cast<size_t>(y) * width, width);
        }
        pixels.close();
    }


    void Note(GfxState* state, int width, int height) {
        Drawn drawn{width, height, {}};
        std::copy_n(state->getCTM(), 6, drawn.ctm);
        images.push_back(drawn);
    }
};

// The share of the page that the image's bounding box covers.
double Coverage(const ImageListener& listener, const ImageListener::Drawn& image) {
    const double* m = image.ctm;
    const double xs[4] = {m[4], m[0] + m[4], m[2] + m[4], m[0] + m[2] + m[4]};
    const double ys[4] = {m[5], m[1] + m[5], m[3] + m[5], m[1] + m[3] + m[5]};
    const double x0 = std::max(0.0, *std::min_element(xs, xs + 4));
    const double x1 = std::min(listener.pageWidth, *std::max_element(xs, xs + 4));
    const double y0 = std::max(0.0, *std::min_element(ys, ys + 4));
    const double y1 = std::min(listener.pageHeight, *std::max_element(ys, ys + 4));
    const double page = listener.pageWidth * listener.pageHeight;
    if (x1 <= x0 || y1 <= y0 || page <= 0) return 0;
    return (x1 - x0) * (y1 - y0) / page;
}

bool Plausible(double dpi) { return std::isfinite(dpi) && dpi >= kLowestScanDpi && dpi <= kHighestScanDpi; }

}  // namespace

struct PdfPages::Impl {
    std::string name;  // for messages
    std::unique_ptr<poppler::document> document;  // keeps poppler's global parameters alive
    std::unique_ptr<PDFDoc> core;
    ImageListener listener;

    // A grey page (rows top first) thresholded to one bit, with its resolution.
    ImageHandle OneBitFromGrey(int page, const uint8_t* rows, int width, int height, int pitch,
                               const PdfPageResolution& resolution) const {
        ImageHandle bitmap(FreeImage_ConvertFromRawBits(const_cast<BYTE*>(rows), width, height, pitch, 8, 0, 0, 0, TRUE));
        if (!bitmap) Refuse("page " + std::to_string(page) + " does not fit into memory");
        ImageHandle oneBit = ThresholdToOneBit(bitmap);
        if (!oneBit) Refuse("page " + std::to_string(page) + " cannot be reduced to one bit");
        FreeImage_SetDotsPerMeterX(oneBit.get(), static_cast<unsigned>(std::lround(std::round(resolution.DpiX) / 0.0254)));
        FreeImage_SetDotsPerMeterY(oneBit.get(), static_cast<unsigned>(std::lround(std::round(resolution.DpiY) / 0.0254)));
        return oneBit;
    }
    [[noreturn]] void Refuse(const std::string& why) const {
        throw Failure("Cannot read the PDF file " + name + ": " + why);
    }
    PdfPageResolution Measure(int page, bool capture);
    void CheckDamage() {
        if (damage.empty()) return;
        const std::string first = damage.front();
        damage.clear();
        Refuse("it is damaged (" + first + ")");
    }
};

PdfPages::PdfPages(const std::filesystem::path& file) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.name = Utf8FromPath(file.filename());
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) d.Refuse("the file does not exist");
    poppler::set_debug_error_function(&DropMessage, nullptr);
    d.document.reset(poppler::document::load_from_file(file.string()));
    // The C++ interface installs its own callback with the first document; this one replaces it.
    setErrorCallback(&KeepDamage);
    damage.clear();
    if (!d.document) d.Refuse("it is damaged or no PDF file");
    if (d.document->is_locked()) d.Refuse("it is protected by a password");
    d.core = std::make_unique<PDFDoc>(std::make_unique<GooString>(file.string().c_str()));
    if (!d.core->isOk()) d.Refuse("it is damaged or no PDF file");
    d.CheckDamage();
    if (d.document->pages() < 1) d.Refuse("it has no pages");
}

PdfPages::~PdfPages() {
    if (impl_) impl_->core.reset();  // before the document that keeps poppler's parameters
}

int PdfPages::PageCount() const { return impl_->document->pages(); }

PdfPageResolution PdfPages::Resolution(int page) { return impl_->Measure(page, false); }

PdfPageResolution PdfPages::Impl::Measure(int page, bool capture) {
    Impl& d = *this;
    if (page < 1 || page > d.document->pages()) d.Refuse("it has no page " + std::to_string(page));
    d.listener.capture = capture;
    d.core->displayPage(&d.listener, page, 72, 72, 0, false, true, false);
    d.CheckDamage();
    PdfPageResolution resolution;
    if (d.listener.images.size() != 1) return resolution;
    const ImageListener::Drawn& image = d.listener.images.front();
    if (Coverage(d.listener, image) < 0.5) return resolution;
    const double* m = image.ctm;
    const double alongX = std::hypot(m[0], m[1]), alongY = std::hypot(m[2], m[3]);
    if (alongX <= 0 || alongY <= 0) return resolution;
    double dpiX = image.width * 72.0 / alongX, dpiY = image.height * 72.0 / alongY;
    // An image placed turned by a quarter has its columns along the page's rows.
    if (std::abs(m[0]) < std::abs(m[1])) std::swap(dpiX, dpiY);
    if (!Plausible(dpiX) || !Plausible(dpiY)) return resolution;
    return {dpiX, dpiY, true};
}

bool PdfPages::CopyScanAsStored(int page, const std::filesystem::path& target) {
    Impl& d = *impl_;
    const PdfPageResolution resolution = d.Measure(page, true);
    const ImageListener& seen = d.listener;
    if (!resolution.FromScan || seen.images.size() != 1 || seen.otherContent != 0 || seen.group4.empty()) return false;
    const ImageListener::Drawn& image = seen.images.front();
    TakeLastTiffError();
    TiffFile tif = OpenTiff(target, "w");
    const auto fail = [&] {
        const std::string why = TakeLastTiffError();
        tif.reset();
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        throw Failure("Cannot write " + Utf8FromPath(target) + (why.empty() ? "" : ": " + why));
    };
    if (!tif) fail();
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(1));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(1));
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, static_cast<uint16_t>(COMPRESSION_CCITTFAX4));
    TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(PHOTOMETRIC_MINISWHITE));
    TIFFSetField(tif.get(), TIFFTAG_FILLORDER, static_cast<uint16_t>(FILLORDER_MSB2LSB));
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, static_cast<uint16_t>(PLANARCONFIG_CONTIG));
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(image.height));
    TIFFSetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, static_cast<uint16_t>(RESUNIT_INCH));
    TIFFSetField(tif.get(), TIFFTAG_XRESOLUTION, static_cast<float>(std::round(resolution.DpiX)));
    TIFFSetField(tif.get(), TIFFTAG_YRESOLUTION, static_cast<float>(std::round(resolution.DpiY)));
    const auto size = static_cast<tmsize_t>(seen.group4.size());
    if (TIFFWriteRawStrip(tif.get(), 0, const_cast<char*>(seen.group4.data()), size) != size) fail();
    if (!TIFFWriteDirectory(tif.get())) fail();
    tif.reset();
    if (!TakeLastTiffError().empty()) fail();

    TiffFile check = OpenTiff(target, "r");
    std::vector<uint8_t> rows(check ? static_cast<size_t>(TIFFStripSize(check.get())) : 0);
    const bool decoded = check && TIFFReadEncodedStrip(check.get(), 0, rows.data(), static_cast<tmsize_t>(rows.size())) ==
                                      static_cast<tmsize_t>(rows.size());
    check.reset();
    const std::string why = TakeLastTiffError();
    if (!decoded || !why.empty()) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
        d.Refuse("it is damaged (the scan of page " + std::to_string(page) + " does not decode" +
                 (why.empty() ? std::string() : ": " + why) + ")");
    }
    return true;
}

ImageHandle PdfPages::RenderOneBit(int page) {
    Impl& d = *impl_;
    const PdfPageResolution resolution = d.Measure(page, true);
    const ImageListener& seen = d.listener;
    if (resolution.FromScan && seen.images.size() == 1 && seen.otherContent == 0 && !seen.grey.empty()) {
        const ImageListener::Drawn& image = seen.images.front();
        return d.OneBitFromGrey(page, seen.grey.data(), image.width, image.height, image.width, resolution);
    }
    std::unique_ptr<poppler::page> shown(d.document->create_page(page - 1));
    if (!shown) d.Refuse("page " + std::to_string(page) + " cannot be opened");
    const double width = d.listener.pageWidth * resolution.DpiX / 72.0;
    const double height = d.listener.pageHeight * resolution.DpiY / 72.0;
    if (width + 0.5 > kLargestSide || height + 0.5 > kLargestSide || width < 1 || height < 1)
        d.Refuse("page " + std::to_string(page) + " would be " + std::to_string(std::lround(width)) + " x " +
                 std::to_string(std::lround(height)) + " pixels, outside the 16-bit range of page coordinates");
    // poppler's rasteriser lets an image whose edge falls exactly on a pixel boundary cover one
    // pixel more, which would stretch a scan by a column and a row. Rendering a quarter pixel
    // smaller keeps the page's size in pixels and maps the scan's pixels one to one.
    double renderX = resolution.DpiX, renderY = resolution.DpiY;
    if (resolution.FromScan) {
        renderX *= (width - 0.25) / width;
        renderY *= (height - 0.25) / height;
    }
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    const poppler::image grey = renderer.render_page(shown.get(), renderX, renderY);
    d.CheckDamage();
    if (!grey.is_valid() || grey.format() != poppler::image::format_gray8)
        d.Refuse("page " + std::to_string(page) + " cannot be rendered");
    return d.OneBitFromGrey(page, reinterpret_cast<const uint8_t*>(grey.const_data()), grey.width(), grey.height(),
                            grey.bytes_per_row(), resolution);
}

bool IsPdfFile(const std::filesystem::path& file) {
    std::string ext = Utf8FromPath(file.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".pdf";
}

}  // namespace tallyfox
