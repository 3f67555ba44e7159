#pragma once
// Decoding and preparing page images with FreeImage, shared by the image reader, box detection,
// profile creation and the thumbnails, so that every copy the program makes follows one rule:
// after preparation the bitmap has one bit per pixel, bit 1 is a dark pixel, and its palette says
// so (entry 0 white, entry 1 black). A copy written from it is a true min-is-white Group 4 TIFF.
#include <filesystem>
#include <string>

#include "imaging/ImageHandle.h"

namespace tallyfox {

// The six kinds of image the program reads, by extension (any letter case): TIF, PNG, JPG, GIF,
// PCX, BMP. Other extensions give ImageKind::Unknown.
enum class ImageKind { Unknown, Tif, Png, Jpg, Gif, Pcx, Bmp };
ImageKind ImageKindOf(const std::filesystem::path& file);

// Decodes `file` with the FreeImage format of `kind` (Unknown decodes as TIFF), flags 0. Returns an
// empty handle when FreeImage cannot decode it, or when libtiff reported an error while FreeImage
// decoded (a truncated strip gives a bitmap with a blank part); FreeImage's own message and
// libtiff's error are then in TakeLastImageError().
ImageHandle DecodeImage(const std::filesystem::path& file, ImageKind kind);

// FreeImage's latest error message (routed from FreeImage_SetOutputMessage), cleared by the call.
std::string TakeLastImageError();
// Installs the FreeImage message handler once (idempotent); DecodeImage calls it too.
void InstallFreeImageHandlers();

// Whether the handle holds a standard bitmap of one bit per pixel.
bool IsOneBitBitmap(const ImageHandle& bitmap);

// Makes a one-bit bitmap's bit 1 the dark pixel: inverts exactly when palette entry 1 is lighter
// than entry 0, then sets the palette to (white, black). Does nothing to other bit depths.
void NormaliseOneBit(ImageHandle& bitmap);

// A one-bit copy of any bitmap by FreeImage_Threshold at `level` (levels below it become paper's
// opposite, i.e. ink), normalised as above; empty when FreeImage cannot threshold that type.
ImageHandle ThresholdToOneBit(const ImageHandle& bitmap, int level = 128);

// Writes a normalised one-bit bitmap as a Group 4 TIFF (Failure when it cannot be encoded,
// StorageFailure when the file cannot be written).
void SaveGroup4Tiff(const ImageHandle& bitmap, const std::filesystem::path& file);

// Writes a working copy of any page as a TIFF: Group 4 when it has one bit (as SaveGroup4Tiff),
// else as FreeImage stores that bitmap by default (Failure "Cannot save ..." when it cannot).
void SaveTiffCopy(const ImageHandle& bitmap, const std::filesystem::path& file);

}  // namespace tallyfox
