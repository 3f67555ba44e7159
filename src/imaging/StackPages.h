#pragma once
// Scanner stacks: a TIFF file of several pages or a PDF file, each page of which is a form of its
// own. A stack is split into one-page files named after it, "<name>-p001.tif", "<name>-p002.tif",
// ..., each a one-bit Group 4 min-is-white TIFF with the page's resolution and its origin
// (StackOrigin.h). A TIFF page that already is one-bit Group 4 min-is-white is copied as stored
// (TiffInspector::AppendPages); any other TIFF page is decoded with FreeImage and reduced to one
// bit as the image reader reduces grey pages; a PDF page is rendered (PdfPages.h).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tallyfox {

class PdfPages;

enum class StackKind { None, Tiff, Pdf };

// A PDF file (by extension), a TIF file (by extension, as the image reader takes them) with more
// than one page, or None. Reads at most the TIFF's directories.
StackKind StackKindOf(const std::filesystem::path& file);

// "<stem>-p001.tif" for page 1 of `stack`; the number has at least three digits.
std::string StackPageName(const std::filesystem::path& stack, int page);

class StackFile {
public:
    // Opens the stack (Failure when it cannot be read: a PDF that is locked or damaged, a TIFF
    // libtiff cannot open).
    StackFile(const std::filesystem::path& file, StackKind kind);
    ~StackFile();
    StackFile(const StackFile&) = delete;
    StackFile& operator=(const StackFile&) = delete;

    int PageCount() const { return pages_; }
    // Writes page `page` (from 1) to `target`, which must not exist, and records its origin
    // (Failure on a page that cannot be read or a file that cannot be written).
    void WritePage(int page, const std::filesystem::path& target);

private:
    std::filesystem::path file_;
    StackKind kind_;
    int pages_ = 0;
    std::unique_ptr<PdfPages> pdf_;
};

// Where a page name is already taken, as a phrase for the message ("in ProcessOut"); empty when
// the name is free.
using NameTaken = std::function<std::string(const std::string& pageName)>;

// Splits `stack` into `folder`: checks every page name with `taken` first (Failure naming the first
// one taken, nothing written), writes all pages into `scratch` (made empty here and removed
// afterwards) and then moves them into `folder`, so that a failure leaves `folder` as it was.
// Returns the page names in page order. The stack itself is not touched. `afterPage`, when set, is
// called after each page written (a window processes its events there).
std::vector<std::string> SplitStackInto(const std::filesystem::path& stack, StackKind kind,
                                        const std::filesystem::path& folder, const std::filesystem::path& scratch,
                                        const NameTaken& taken, const std::function<void()>& afterPage = {});

// Moves `from` to `to`, which must not exist (rename, or copy and delete across file systems).
void MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace tallyfox
