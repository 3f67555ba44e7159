#pragma once
// Scanner stacks for tests: multi-page TIFF files joined from one-page files, PDF files made from
// them with Debian's tiff2pdf (each page one embedded Group 4 image at the page's resolution), a
// PDF with a password made by qpdf, and a PDF of vector lines only, written by hand.
#include <filesystem>
#include <string>
#include <vector>

#include "support/ImageFiles.h"

namespace tallyfox::test {

// Joins the first pages of `pages`, as stored, into the multi-page TIFF `stack`.
void JoinTiffPages(const std::vector<std::filesystem::path>& pages, const std::filesystem::path& stack);

// Runs a program found on PATH with its arguments (no shell); throws std::runtime_error unless it
// exits with status 0.
void RunTool(const std::vector<std::string>& argv);

// tiff2pdf: one PDF page per TIFF page, the page size set by the page's resolution.
void TiffToPdf(const std::filesystem::path& tiff, const std::filesystem::path& pdf);
// qpdf: `pdf` encrypted (AES-256) with a user password.
void EncryptPdf(const std::filesystem::path& pdf, const std::filesystem::path& encrypted);

// A one-page PDF with `picture` as its one uncompressed one-bit image at `dpi`, filling the page,
// and, with `stroke`, a line drawn over its lower left corner (from (0, 0) to (20, 20) points).
void WriteImagePdf(const std::filesystem::path& pdf, const InkPicture& picture, int dpi, bool stroke);

// A one-page PDF of `widthPt` x `heightPt` points holding a stroked rectangle from (x0, y0) to
// (x1, y1) in points from the lower left corner, and no image.
void WriteVectorPdf(const std::filesystem::path& pdf, double widthPt, double heightPt, double x0, double y0, double x1,
                    double y1);

}  // namespace tallyfox::test
