#pragma once
// A Workbench on a fresh working folder with its eight sub-folders and the toolbars built, as the
// window leaves it after loading, plus the helpers the profile store tests share: writing profile
// files and blank-form images, reading the profile log, and reading a page of a TIFF file back
// as a picture (checking that its palette says bit 1 is dark).
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <string>
#include <vector>

#include "app/ActivityLog.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "imaging/TiffInspection.h"
#include "profiles/BoxListText.h"
#include "profiles/ProfileFile.h"
#include "support/FixedClock.h"
#include "support/ImageFiles.h"
#include "support/MemoryStore.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"
#include "window/ButtonStates.h"
#include "window/Workbench.h"

namespace tallyfox::test {

struct StoreFixture : ::testing::Test {
    TempDir dir;
    ScriptedPrompter prompter;
    FixedClock clock;
    MemoryStore store;
    Workbench bench{prompter, clock, store};
    ScriptedFileDialogs dialogs;

    StoreFixture() {
        EXPECT_TRUE(CreateWorkFolders(dir.str(), prompter));
        bench.folders = FormWorkFolders(dir.str());
        bench.log.SetFolder(bench.folders.Log);
        SetupToolbars(bench);
        // The span limits the window derives from the box sizes when it loads.
        bench.BoxSpanLimitX = static_cast<int16_t>(bench.settings.BoxMaxWidth + 6);
        bench.BoxSpanLimitY = static_cast<int16_t>(bench.settings.BoxMaxHeight + 6);
    }

    std::filesystem::path ProfilePath(const std::string& name) const { return bench.folders.Profiles / (name + ".Tfp"); }
    std::filesystem::path ImagePath(const std::string& name) const { return bench.folders.ProfileImages / name; }

    // Writes Profiles/<name>.Tfp with `boxes` (IDs as given) and returns its path.
    std::filesystem::path WriteProfile(const std::string& name, const std::filesystem::path& image,
                                       const std::vector<BoxListItem>& boxes, bool active = true) {
        ProfileDocument document = ProfileDocument::Create({name, Utf8FromPath(image), 300, 300, active});
        document.AppendBoxList(BuildBoxListText(static_cast<int16_t>(boxes.size()), boxes));
        WriteProfileFile(document, ProfilePath(name));
        return ProfilePath(name);
    }

    // A small picture that differs from profile to profile: an outlined box at a place set by `k`.
    static InkPicture Picture(int k) {
        InkPicture picture(96, 64);
        picture.Rect(4 + 10 * k, 8, 24 + 10 * k, 28).Fill(0, 50, 95, 52 + k);
        return picture;
    }

    std::string ProfileLog() const {
        return ReadFileText(bench.folders.Log / LogFileName(LogKind::Profile, clock.now));
    }
    // Log lines without their time stamps.
    std::vector<std::string> ProfileLogLines() const {
        std::vector<std::string> lines;
        const std::string text = ProfileLog();
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(at, end - at);
            lines.push_back(line.size() > 12 ? line.substr(12) : line);
            at = end + 2;
        }
        return lines;
    }
    bool Logged(const std::string& line) const {
        for (const std::string& l : ProfileLogLines())
            if (l == line) return true;
        return false;
    }

    // Page `page` (from 1) of a TIFF file as a picture; fails the test unless bit 1 is dark.
    static InkPicture TiffPage(const std::filesystem::path& file, int page) {
        InkPicture picture;
        InstallFreeImageHandlers();
        InstallTiffHandlers();
        FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, file.c_str(), FALSE, TRUE, FALSE, 0);
        if (!multi) {
            ADD_FAILURE() << "cannot open " << file;
            return picture;
        }
        if (FIBITMAP* dib = FreeImage_LockPage(multi, page - 1)) {
            EXPECT_EQ(FreeImage_GetBPP(dib), 1u);
            const RGBQUAD* palette = FreeImage_GetPalette(dib);
            EXPECT_TRUE(palette && palette[1].rgbRed == 0 && palette[0].rgbRed == 255) << "bit 1 is not dark";
            const int w = static_cast<int>(FreeImage_GetWidth(dib)), h = static_cast<int>(FreeImage_GetHeight(dib));
            picture = InkPicture(w, h);
            for (int y = 0; y < h; ++y) {
                const BYTE* line = FreeImage_GetScanLine(dib, h - 1 - y);
                for (int x = 0; x < w; ++x) picture.Set(x, y, (line[x >> 3] >> (7 - (x & 7))) & 1);
            }
            FreeImage_UnlockPage(multi, dib, FALSE);
        } else {
            ADD_FAILURE() << "no page " << page << " in " << file;
        }
        FreeImage_CloseMultiBitmap(multi, 0);
        return picture;
    }
};

// Boxes 1..n, box i at L = 40 i, B = 10, R = 40 i + 20, T = 30, named "Box i".
inline std::vector<BoxListItem> Boxes(int n) {
    std::vector<BoxListItem> boxes;
    for (int i = 1; i <= n; ++i)
        boxes.push_back({static_cast<int16_t>(i), static_cast<int16_t>(40 * i), 30, static_cast<int16_t>(40 * i + 20), 10,
                         "Box " + std::to_string(i)});
    return boxes;
}

}  // namespace tallyfox::test
