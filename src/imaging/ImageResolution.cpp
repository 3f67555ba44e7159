// Reading the recorded resolution from the header bytes of each format. Only the first 64 KiB of a
// non-TIFF file are read: every field used here lies before the image data.
#include "imaging/ImageResolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "imaging/TiffInspection.h"

namespace tallyfox {
namespace {

constexpr std::size_t kHeaderBytes = 64 * 1024;

// A file shorter than the buffer sets the stream's fail state, but gcount still tells how much
// arrived, and the string is cut to that. A file that cannot be opened gives an empty string,
// which the parsers answer with an empty resolution.
std::string ReadHead(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(kHeaderBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return head;
}

// The cast through uint8_t keeps bytes from 0x80 up from turning negative. Neither this nor the
// four readers below check bounds; callers compare against the size first.
uint32_t Byte(const std::string& s, std::size_t at) { return static_cast<uint8_t>(s[at]); }
uint32_t Be16(const std::string& s, std::size_t at) { return Byte(s, at) << 8 | Byte(s, at + 1); }
uint32_t Be32(const std::string& s, std::size_t at) { return Be16(s, at) << 16 | Be16(s, at + 2); }
uint32_t Le16(const std::string& s, std::size_t at) { return Byte(s, at) | Byte(s, at + 1) << 8; }
uint32_t Le32(const std::string& s, std::size_t at) { return Le16(s, at) | Le16(s, at + 2) << 16; }

int16_t Dpi(double dotsPerInch) {
    if (!(dotsPerInch >= 0.5) || dotsPerInch >= 32767.5) return 0;
    return static_cast<int16_t>(std::floor(dotsPerInch + 0.5));
}

// An inch is 0.0254 metres, so 11811 dots per metre is 299.9994 and rounds to 300.
int16_t DpiFromPerMetre(double perMetre) { return Dpi(perMetre * 0.0254); }

ImageResolution Png(const std::string& s) {
    // Signature, then chunks of length, type, data and CRC; pHYs precedes the image data.
    for (std::size_t at = 8; at + 8 <= s.size();) {
        const uint32_t length = Be32(s, at);
        const std::string type = s.substr(at + 4, 4);
        if (type == "IDAT" || type == "IEND") break;
        // The nine data bytes are the horizontal and vertical dots per unit, four bytes each, then
        // the unit. All must lie within the bytes read.
        if (type == "pHYs" && length >= 9 && at + 8 + 9 <= s.size()) {
            if (Byte(s, at + 16) != 1) return {};  // unit 0: aspect ratio only
            return {DpiFromPerMetre(Be32(s, at + 8)), DpiFromPerMetre(Be32(s, at + 12))};
        }
        if (length > s.size()) break;
        // The 12 covers length, type and CRC. An IHDR with 13 data bytes at offset 8 puts the next
        // chunk at 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    return {};
}

// IFD0 of an Exif block (a TIFF structure starting at `base`): XResolution, YResolution and
// ResolutionUnit (2 inch, 3 centimetre).
ImageResolution Exif(const std::string& s, std::size_t base, std::size_t end) {
    if (base + 8 > end) return {};
    const bool le = s.compare(base, 2, "II") == 0;
    if (!le && s.compare(base, 2, "MM") != 0) return {};
    const auto u16 = [&](std::size_t at) { return le ? Le16(s, at) : Be16(s, at); };
    const auto u32 = [&](std::size_t at) { return le ? Le32(s, at) : Be32(s, at); };
    // Offsets inside the block count from its byte-order mark at `base`, not from the start of the
    // file.
    const std::size_t ifd = base + u32(base + 4);
    if (ifd + 2 > end) return {};
    const uint32_t entries = u16(ifd);
    double x = 0, y = 0;
    uint32_t unit = 2;
    for (uint32_t i = 0; i < entries; ++i) {
        const std::size_t e = ifd + 2 + 12 * static_cast<std::size_t>(i);
        // A directory that is cut off keeps the tags already found.
        if (e + 12 > end) break;
        const uint32_t tag = u16(e), type = u16(e + 2);
        // A rational does not fit in the entry, which holds an offset to its numerator and
        // denominator. A wrong type, an offset out of range or a zero denominator gives 0, which
        // Dpi turns into 0.
        const auto rational = [&]() {
            const std::size_t at = base + u32(e + 8);
            if (type != 5 || at + 8 > end || u32(at + 4) == 0) return 0.0;
            return static_cast<double>(u32(at)) / u32(at + 4);
        };
        if (tag == 0x011A) x = rational();
        if (tag == 0x011B) y = rational();
        if (tag == 0x0128 && type == 3) unit = u16(e + 8);
    }
    // Without a unit tag, inches apply. In centimetres, 118.11 becomes 299.9994 and so 300; other
    // units give 0 for both axes.
    const double perInch = unit == 2 ? 1.0 : unit == 3 ? 2.54 : 0.0;
    return {Dpi(x * perInch), Dpi(y * perInch)};
}

// A JFIF density with a real unit is returned at once. An Exif resolution is only remembered, and
// serves when no such JFIF segment turns up.
ImageResolution Jpeg(const std::string& s) {
    if (s.size() < 4 || Byte(s, 0) != 0xFF || Byte(s, 1) != 0xD8) return {};
    ImageResolution exif;
    for (std::size_t at = 2; at + 4 <= s.size();) {
        if (Byte(s, at) != 0xFF) break;
        const uint32_t marker = Byte(s, at + 1);
        // These markers carry no length field. A second 0xFF is fill and advances by one byte
        // only, because it may itself begin the next marker.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01 || marker == 0xFF) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // image data: every header came before
        // The length counts its own two bytes but not the marker. A segment at 2 with length 16
        // has its data at 6 and the next marker at 20.
        const std::size_t length = Be16(s, at + 2);
        const std::size_t data = at + 4, end = std::min(s.size(), at + 2 + length);
        // The explicit length of 5 keeps the closing zero byte in the comparison; a plain C string
        // would lose it.
        if (marker == 0xE0 && end >= data + 12 && s.compare(data, 5, std::string("JFIF\0", 5)) == 0) {
            const uint32_t unit = Byte(s, data + 7);
            const double perInch = unit == 1 ? 1.0 : unit == 2 ? 2.54 : 0.0;
            if (perInch > 0) return {Dpi(Be16(s, data + 8) * perInch), Dpi(Be16(s, data + 10) * perInch)};
        }
        if (marker == 0xE1 && end >= data + 6 && s.compare(data, 6, std::string("Exif\0\0", 6)) == 0)
            exif = Exif(s, data + 6, end);
        at += 2 + length;
    }
    return exif;
}

ImageResolution Bmp(const std::string& s) {
    // File header (14 bytes), then an information header; the 12-byte core header has no resolution.
    if (s.size() < 46 || s.compare(0, 2, "BM") != 0 || Le32(s, 14) < 40) return {};
    return {DpiFromPerMetre(static_cast<int32_t>(Le32(s, 38))), DpiFromPerMetre(static_cast<int32_t>(Le32(s, 42)))};
}

ImageResolution Pcx(const std::string& s) {
    if (s.size() < 128 || Byte(s, 0) != 0x0A) return {};
    // The horizontal and vertical values are already dots per inch, so they need no conversion.
    return {Dpi(Le16(s, 12)), Dpi(Le16(s, 14))};
}

}  // namespace

ImageResolution ResolutionFromTiff(const TiffDpi& dpi) { return {Dpi(dpi.x), Dpi(dpi.y)}; }

// Tif and Unknown go through libtiff and the others through the header bytes. GIF has no field for
// a resolution, so its result is empty without opening the file.
ImageResolution RecordedResolution(const std::filesystem::path& file, ImageKind kind) {
    switch (kind) {
        case ImageKind::Tif:
        case ImageKind::Unknown: {
            return ResolutionFromTiff(TiffResolution(file));
        }
        case ImageKind::Png: return Png(ReadHead(file));
        case ImageKind::Jpg: return Jpeg(ReadHead(file));
        case ImageKind::Bmp: return Bmp(ReadHead(file));
        case ImageKind::Pcx: return Pcx(ReadHead(file));
        case ImageKind::Gif: return {};
    }
    return {};
}

}  // namespace tallyfox
