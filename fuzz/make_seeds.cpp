// Makes the fuzz targets' seed corpora from the sample forms of samples/:
//   image/    every sample scan (first byte 0: TIF), and parts of the blank forms cut out and
//             written as TIF, PNG, JPG, GIF and BMP (first byte the kind, as fuzz_image reads it)
//   profile/  the profiles tallyfox-cli new-profile makes of the blank forms
//   result/   the result files tallyfox-cli process writes for the filled forms
// Usage: tallyfox-fuzz-seeds SAMPLES_DIR OUT_DIR (OUT_DIR is made afresh).
#include <FreeImage.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Paths.h"
#include "cli/Cli.h"
#include "imaging/FreeImageLibrary.h"

namespace fs = std::filesystem;
using namespace tallyfox;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The kind is written as a raw byte, not as a digit: fuzz_image takes the first byte modulo 6, so
// 0 selects .tif and 5 selects .bmp.
void WriteSeed(const fs::path& file, char kind, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.put(kind);
    out << bytes;
}

// The extension is compared exactly, with its dot and its case, and sub-folders are not searched.
std::vector<fs::path> Files(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    // The order of a directory_iterator is unspecified; sorting makes each run handle the files in
    // the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// Parts of a blank form with a few boxes on them, small enough for many runs a second.
void WriteCuts(const fs::path& blank, const fs::path& folder) {
    FIBITMAP* page = FreeImage_Load(FIF_TIFF, blank.c_str(), 0);
    if (!page) throw std::runtime_error("cannot read " + blank.string());
    const int width = static_cast<int>(FreeImage_GetWidth(page)), height = static_cast<int>(FreeImage_GetHeight(page));
    // Kind 4, PCX, has no entry since FreeImage reads that format but does not write it. The grey
    // formats are saved from an 8-bit copy, as JPEG cannot hold one-bit pixels.
    struct Format { FREE_IMAGE_FORMAT format; char kind; const char* extension; int flags; bool grey; };
    const Format formats[] = {{FIF_TIFF, 0, ".tif", TIFF_CCITTFAX4, false}, {FIF_PNG, 1, ".png", 0, false},
                              {FIF_JPEG, 2, ".jpg", JPEG_QUALITYNORMAL, true}, {FIF_GIF, 3, ".gif", 0, true},
                              {FIF_BMP, 5, ".bmp", 0, false}};
    for (int part = 0; part < 3; ++part) {
        // The three parts step diagonally down the page. On a page of 1654 by 2339 the left edges
        // are 206, 619 and 1033 and the top edges 389, 973 and 1558.
        const int left = width / 8 + part * width / 4, top = height / 6 + part * height / 4;
        // The right and bottom edges are clamped to the page because FreeImage_Copy refuses a
        // rectangle that reaches outside it. A page 400 wide gives a first part from 50 to 400
        // instead of 530.
        FIBITMAP* cut = FreeImage_Copy(page, left, top, std::min(width, left + 480), std::min(height, top + 360));
        if (!cut) continue;
        for (const Format& f : formats) {
            // For the formats that are not grey this is the cut itself, not a copy, which decides
            // what may be unloaded below.
            FIBITMAP* saved = f.grey ? FreeImage_ConvertTo8Bits(cut) : cut;
            FIMEMORY* memory = FreeImage_OpenMemory();
            // A format that cannot be converted or saved yields no seed, and the others go on.
            if (saved && FreeImage_SaveToMemory(f.format, saved, memory, f.flags)) {
                BYTE* data = nullptr;
                DWORD size = 0;
                // The pointer leads into the memory stream's own buffer, so the bytes are copied
                // into a string before the stream is closed.
                FreeImage_AcquireMemory(memory, &data, &size);
                WriteSeed(folder / (blank.stem().string() + "-" + std::to_string(part) + f.extension), f.kind,
                          std::string(reinterpret_cast<const char*>(data), size));
            }
            FreeImage_CloseMemory(memory);
            // Only a converted copy is released here; the cut is still needed by the remaining
            // formats and is unloaded once after the loop.
            if (saved != cut) FreeImage_Unload(saved);
        }
        FreeImage_Unload(cut);
    }
    FreeImage_Unload(page);
}

// Runs a command in this process. Its normal output is dropped, and its error text is shown only
// when the exit code is not 0.
int Cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunCli(args, out, err);
    if (code != 0) std::cerr << err.str();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: tallyfox-fuzz-seeds SAMPLES_DIR OUT_DIR\n";
        return 2;
    }
    try {
        const fs::path samples = argv[1], out = argv[2];
        // Deletes everything in OUT_DIR, including inputs a fuzzer has added there, so SAMPLES_DIR
        // must not lie inside it.
        fs::remove_all(out);
        for (const char* corpus : {"image", "profile", "result"}) fs::create_directories(out / corpus);
        InitialiseFreeImage();

        for (const char* folder : {"blank", "filled"})
            for (const fs::path& scan : Files(samples / folder, ".tif"))
                WriteSeed(out / "image" / (scan.stem().string() + ".tif"), 0, ReadAll(scan));
        for (const fs::path& blank : Files(samples / "blank", ".tif")) WriteCuts(blank, out / "image");

        const fs::path work = out / "work";
        fs::create_directories(work);
        const std::string settings = Utf8FromPath(out / "settings.ini");
        // The profiles come first because the process run below needs them to classify the filled
        // forms. A failure returns at once and leaves the work folder behind until the next run
        // clears it.
        for (const fs::path& blank : Files(samples / "blank", ".tif"))
            if (Cli({"--settings", settings, "new-profile", "--workdir", work.string(), "--name", blank.stem().string(),
                     blank.string()}) != 0)
                return 1;
        // copy_file makes no folders, so ProcessIn must exist in the work folder by this point.
        for (const fs::path& scan : Files(samples / "filled", ".tif")) fs::copy_file(scan, work / "ProcessIn" / scan.filename());
        if (Cli({"--settings", settings, "process", "--workdir", work.string()}) != 0) return 1;
        // Profiles and results are copied without a kind byte, as their fuzz targets take the
        // whole input as the file.
        for (const fs::path& profile : Files(work / "Profiles", ".Tfp")) fs::copy_file(profile, out / "profile" / profile.filename());
        for (const fs::path& result : Files(work / "ProcessOut", ".xml")) fs::copy_file(result, out / "result" / result.filename());
        fs::remove_all(work);
        fs::remove(out / "settings.ini");
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "tallyfox-fuzz-seeds: " << failure.what() << '\n';
        return 1;
    }
}
