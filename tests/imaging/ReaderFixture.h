#pragma once
// A work folder with the image reader's state around it: a Workbench with a scripted prompter and
// a fixed clock and the eight sub-folders, shown in a window (WindowShown).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/FixedClock.h"
#include "support/ImageFiles.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/Workbench.h"

namespace tallyfox::test {

class ReaderFixture : public ::testing::Test {
protected:
    ReaderFixture();

    std::filesystem::path Temp(const std::string& name) const { return bench.folders.Temp / name; }
    std::string LogText(LogKind kind) const;
    // Writes `picture` into the work folder (or `folder`) and returns its path.
    std::filesystem::path Write(const InkPicture& picture, const std::string& name, ImageFormat format,
                                const WriteOptions& options = {});

    TempDir dir;
    MemoryStore store;
    FixedClock clock;
    ScriptedPrompter prompter;
    Workbench bench{prompter, clock, store};
};

// A small page: its width is not a multiple of 8, its top-left pixel is ink and its bottom-left
// pixel paper, and it has box outlines, a filled box and a diagonal.
InkPicture SamplePage();

// The one-bit TIFF copy `file` as its palette shows it: ink where the pixel is dark. Fails the
// test unless the file is a one-bit min-is-white Group 4 TIFF.
InkPicture PictureOfCopy(const std::filesystem::path& file);

}  // namespace tallyfox::test
