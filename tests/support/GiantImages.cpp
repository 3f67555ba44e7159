// Headers of giant pages with next to no data, in the formats the reader decodes.
#include <sys/resource.h>

#include <array>
#include <stdexcept>

#include "support/ImageFiles.h"

namespace tallyfox::test {

namespace {

// Only the low 16 bits are kept: 70000 is written as 4464. Formats with 16-bit sizes therefore
// cannot announce a side above their field's range.
void Put16le(std::string& s, uint32_t v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); }
void Put32le(std::string& s, uint32_t v) { Put16le(s, v & 0xFFFF), Put16le(s, v >> 16); }
// PNG stores its numbers with the most significant byte first, unlike the other formats here.
void Put32be(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
}

// The CRC-32 that PNG requires, computed bit by bit with the reflected polynomial. The subtraction
// yields a mask of all ones when the low bit is set and zero otherwise, so the polynomial is
// applied only when a one is shifted out.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data. An empty IEND chunk
// thus has length 0 and still carries a checksum.
std::string PngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    Put32be(chunk, static_cast<uint32_t>(data.size()));
    chunk += type + data;
    Put32be(chunk, Crc32(type + data));
    return chunk;
}

// A little-endian TIFF with one strip of a few bytes, directory first.
std::string Tiff(uint32_t width, uint32_t height, int bits) {
    const bool rgb = bits > 1;
    struct Entry { uint16_t tag, type; uint32_t count, value; };
    // Must equal the final size of `list`, since the offsets below and the count in the file are
    // taken from it.
    const uint32_t entries = rgb ? 10 : 9;
    // Header, entry count, entries and the offset of the next directory: 8 + 2 + 108 + 4 = 122 for
    // one-bit pages. For colour it is 134, and the three sample depths push the data to 140.
    const uint32_t afterDirectory = 8 + 2 + 12 * entries + 4;
    const uint32_t samplesAt = afterDirectory, dataAt = afterDirectory + (rgb ? 6 : 0);
    // TIFF wants entries in ascending tag order. Three 16-bit depths do not fit the four-byte
    // value field, so colour stores their offset instead. Rows per strip equals the height, which
    // makes one strip cover the whole page however tall it is.
    std::vector<Entry> list{{256, 4, 1, width}, {257, 4, 1, height}, {258, 3, rgb ? 3u : 1u, rgb ? samplesAt : 1u},
                            {259, 3, 1, rgb ? 1u : 4u}, {262, 3, 1, rgb ? 2u : 0u}, {273, 4, 1, dataAt},
                            {277, 3, 1, rgb ? 3u : 1u}, {278, 4, 1, height}, {279, 4, 1, 16}};
    if (rgb) list.push_back({284, 3, 1, 1});
    std::string s = "II*";
    s += '\0';
    Put32le(s, 8);
    Put16le(s, entries);
    for (const Entry& e : list) {
        Put16le(s, e.tag), Put16le(s, e.type), Put32le(s, e.count);
        // A single 16-bit value fills the first half of the field and is padded. Anything else,
        // including the offset of the sample depths, takes all four bytes.
        if (e.type == 3 && e.count == 1) Put16le(s, e.value), Put16le(s, 0);
        else Put32le(s, e.value);
    }
    Put32le(s, 0);
    if (rgb) Put16le(s, 8), Put16le(s, 8), Put16le(s, 8);
    // These 16 bytes are the strip, matching the byte count given in entry 279.
    return s + std::string(16, '\0');
}

}  // namespace

std::string GiantImageBytes(ImageFormat format, uint32_t width, uint32_t height, int bitsPerPixel) {
    std::string s;
    switch (format) {
        case ImageFormat::Tif: return Tiff(width, height, bitsPerPixel);
        // The three PNG kinds share one path: bitsPerPixel alone decides between one-bit grey and
        // 24-bit colour.
        case ImageFormat::Png1:
        case ImageFormat::Png8:
        case ImageFormat::PngColour: {
            std::string header;
            Put32be(header, width), Put32be(header, height);
            // The explicit lengths keep the zero bytes, at which a plain literal would end.
            header += bitsPerPixel == 1 ? std::string("\x01\x00", 2) : std::string("\x08\x02", 2);
            header += std::string(3, '\0');
            // The image data: an empty zlib stream.
            return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", header) +
                   PngChunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + PngChunk("IEND", "");
        }
        case ImageFormat::Gif:
            s = "GIF89a";
            Put16le(s, width), Put16le(s, height);
            s += std::string(3, '\0');
            s += ',';
            Put16le(s, 0), Put16le(s, 0), Put16le(s, width), Put16le(s, height);
            return s + std::string("\x00\x08\x02\x4c\x01\x00;", 7);
        case ImageFormat::Bmp:
            s = "BM";
            // Pixel data starts at 54, after the 14-byte file header and the 40-byte info header.
            Put32le(s, 54 + 16), Put32le(s, 0), Put32le(s, 54);
            Put32le(s, 40), Put32le(s, width), Put32le(s, height), Put16le(s, 1), Put16le(s, bitsPerPixel == 1 ? 1 : 24);
            Put32le(s, 0), Put32le(s, 0), Put32le(s, 2835), Put32le(s, 2835), Put32le(s, 0), Put32le(s, 0);
            return s + std::string(16, '\0');
        case ImageFormat::Pcx:
            s = std::string("\x0a\x05\x01", 3) + char(bitsPerPixel == 1 ? 1 : 8);
            // PCX stores the last column and row rather than the size, hence the minus one.
            Put16le(s, 0), Put16le(s, 0), Put16le(s, width - 1), Put16le(s, height - 1), Put16le(s, 300), Put16le(s, 300);
            s += std::string(48, '\0');
            s += '\0';
            s += char(bitsPerPixel == 1 ? 1 : 3);
            Put16le(s, bitsPerPixel == 1 ? (width + 7) / 8 : width), Put16le(s, 1);
            // Fills the header up to its fixed 128 bytes.
            s += std::string(58, '\0');
            return s + std::string(16, '\0');
        case ImageFormat::Jpg: break;
    }
    throw std::runtime_error("no giant header for this format");
}

long long PeakMemoryBytes() {
    // The value is the highest resident size of the process so far, so it does not fall when
    // memory is released. Linux reports it in kilobytes.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

}  // namespace tallyfox::test
