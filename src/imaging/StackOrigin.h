#pragma once
// Where a page split from a scanner stack came from: the stack's file name and the page's number
// in it. The split writes both into the page's own TIFF file (DocumentName, PageNumber and a
// Software tag that says the page was split here), so that the result of the page names its
// stack wherever the page goes: on later runs, with several jobs and when it is read again in
// review. A TIFF without that Software tag has no origin, whatever else its tags say.
#include <filesystem>
#include <string>

typedef struct tiff TIFF;  // libtiff's file handle (tiffio.h)

namespace tallyfox {

struct StackOrigin {
    std::string Stack;  // file name of the stack with extension, without folder; empty: no stack
    int Page = 0;       // from 1
    bool Empty() const { return Stack.empty(); }
    bool operator==(const StackOrigin&) const = default;
};

// The Software tag of split pages.
inline constexpr const char* kStackPageSoftware = "Tallyfox CheckBoxes stack split";

// The origin recorded in the first page of `file`; empty for any other file or one that cannot be
// opened as TIFF.
StackOrigin ReadStackOrigin(const std::filesystem::path& file);
// The same from an open handle (null: none).
StackOrigin StackOriginOf(TIFF* tif);

// Records `origin` in the one-page TIFF `file` (Failure on I/O). The page data stay as they are.
void WriteStackOrigin(const std::filesystem::path& file, const StackOrigin& origin);

}  // namespace tallyfox
