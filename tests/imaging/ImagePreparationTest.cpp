// Image preparation: the kind of a file by its extension, and the normalisation that makes bit 1
// the dark pixel whatever the decoder gave.
#include "imaging/ImagePreparation.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include "app/Failure.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace tallyfox::test {
namespace {

// Only the text after the last dot of the file name counts, in any case, and it must match
// exactly: "a.tif.txt" and "a.tiff" are unknown, and a dot in a folder name is ignored.
TEST(ImagePreparation, KindsByExtension) {
    const std::pair<const char*, ImageKind> cases[] = {
        {"a.tif", ImageKind::Tif},  {"a.TIF", ImageKind::Tif},     {"a.Tif", ImageKind::Tif},
        {"a.tiff", ImageKind::Unknown}, {"a.TIFF", ImageKind::Unknown}, {"a.png", ImageKind::Png},
        {"a.jpg", ImageKind::Jpg},  {"a.JPEG", ImageKind::Unknown}, {"a.Gif", ImageKind::Gif},
        {"a.pcx", ImageKind::Pcx},  {"a.BMP", ImageKind::Bmp},     {"a", ImageKind::Unknown},
        {"dir.tif/a", ImageKind::Unknown}, {"a.tif.txt", ImageKind::Unknown}, {"my scan.v2.png", ImageKind::Png},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(ImageKindOf(name), kind) << name;
}

// A 1 x 1 one-bit bitmap holding `bit`, with palette (entry0, entry1).
ImageHandle OnePixel(int bit, RGBQUAD entry0, RGBQUAD entry1) {
    // A one-bit bitmap has a palette of two entries, and its first pixel is the top bit of the
    // first byte, hence 0x80.
    ImageHandle dib(FreeImage_Allocate(1, 1, 1));
    FreeImage_GetPalette(dib.get())[0] = entry0;
    FreeImage_GetPalette(dib.get())[1] = entry1;
    FreeImage_GetBits(dib.get())[0] = bit ? 0x80 : 0;
    return dib;
}

TEST(ImagePreparation, NormaliseInvertsExactlyWhenBitOneIsLight) {
    // RGBQUAD lists blue first, so {128, 0, 0, 0} is a dark blue and cream has its 200 in blue.
    const RGBQUAD white{255, 255, 255, 0}, black{0, 0, 0, 0}, navy{128, 0, 0, 0}, cream{200, 240, 250, 0};
    struct Case {
        RGBQUAD entry0, entry1;
        int bit;        // stored
        int expected;   // after: 1 = dark
    } cases[] = {
        {white, black, 1, 1}, {white, black, 0, 0},  // already sound: never inverted
        {black, white, 0, 1}, {black, white, 1, 0},  // min-is-black: inverted
        {cream, navy, 1, 1},  {navy, cream, 1, 0},   // colours by their lightness
    };
    for (const Case& c : cases) {
        ImageHandle dib = OnePixel(c.bit, c.entry0, c.entry1);
        NormaliseOneBit(dib);
        EXPECT_EQ(FreeImage_GetBits(dib.get())[0] >> 7, c.expected);
        const RGBQUAD* palette = FreeImage_GetPalette(dib.get());
        // The palette is rewritten to pure white and black even where it was cream and navy and no
        // bit changed.
        EXPECT_EQ(palette[0].rgbRed + palette[0].rgbGreen + palette[0].rgbBlue, 3 * 255);
        EXPECT_EQ(palette[1].rgbRed + palette[1].rgbGreen + palette[1].rgbBlue, 0);
        // This holds because the palette was swapped along with the bits. With the old palette
        // left in place, a second pass would invert the pixel back.
        NormaliseOneBit(dib);  // a second pass changes nothing
        EXPECT_EQ(FreeImage_GetBits(dib.get())[0] >> 7, c.expected);
    }
}

TEST(ImagePreparation, ThresholdMakesDarkPixelsInk) {
    ImageHandle grey(FreeImage_Allocate(4, 1, 8));
    RGBQUAD* palette = FreeImage_GetPalette(grey.get());
    // A plain grey ramp, so each pixel's byte is its own brightness.
    for (int i = 0; i < 256; ++i) palette[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    BYTE* line = FreeImage_GetBits(grey.get());
    line[0] = 0, line[1] = 127, line[2] = 128, line[3] = 255;
    ImageHandle bits = ThresholdToOneBit(grey);
    ASSERT_TRUE(bits);
    EXPECT_EQ(FreeImage_GetBPP(bits.get()), 1u);
    // The mask keeps the four real pixels and drops the padding bits. 0 and 127 become ink, 128
    // and 255 do not: 1100, or 0xC0.
    EXPECT_EQ(FreeImage_GetBits(bits.get())[0] & 0xF0, 0xC0);
    // An empty handle gives an empty handle back, not a failure.
    EXPECT_FALSE(ThresholdToOneBit(ImageHandle()));
}

TEST(ImagePreparation, SaveRefusesAPageOfMoreThanOneBit) {
    TempDir dir;
    ImageHandle grey(FreeImage_Allocate(4, 1, 8));
    // The folder exists here, so the failure comes from the 8-bit depth. The one-bit page below
    // passes that test and fails on its missing folder.
    EXPECT_THROW(SaveGroup4Tiff(grey, dir / "x.tif"), Failure);
    ImageHandle mono(FreeImage_Allocate(4, 1, 1));
    EXPECT_THROW(SaveGroup4Tiff(mono, dir / "missing" / "x.tif"), Failure);
}

}  // namespace
}  // namespace tallyfox::test
