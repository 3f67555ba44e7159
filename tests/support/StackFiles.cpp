/*
 * Makes test input in two ways: by running other programs on files that exist, and by putting
 * small PDF files together as text in memory. RunTool starts a program and waits for it to end;
 * the two tool helpers only supply its argument list, so their output is complete when they
 * return. The handwritten PDFs go through PdfOf, which numbers objects by their place in the
 * vector. References such as "4 0 R" inside the object texts depend on that order.
 */
#include "support/StackFiles.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <stdexcept>

#include "imaging/TiffInspection.h"
#include "support/TempDir.h"

extern char** environ;

namespace tallyfox::test {

void JoinTiffPages(const std::vector<std::filesystem::path>& pages, const std::filesystem::path& stack) {
    TiffInspector out;
    out.SetImage(stack);
    for (const auto& page : pages) out.AppendPages(page, 1, 1);
}

void RunTool(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // posix_spawnp wants non-const pointers but leaves the strings alone. They point into argv,
    // which outlives the call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child goes to /dev/null, so a tool's output stays out of the test log;
    // its error output is not redirected.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    pid_t pid = 0;
    // The result is an error number, zero for success. argv[0] names the program, so argv must not
    // be empty.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0] + " (run scripts/install-deps.sh)");
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and counts as failed too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(argv[0] + " failed");
}

void TiffToPdf(const std::filesystem::path& tiff, const std::filesystem::path& pdf) {
    RunTool({"tiff2pdf", "-o", pdf.string(), tiff.string()});
}

void EncryptPdf(const std::filesystem::path& pdf, const std::filesystem::path& encrypted) {
    RunTool({"qpdf", "--encrypt", "reader", "owner", "256", "--", pdf.string(), encrypted.string()});
}

namespace {

// A PDF of the given objects (numbered from 1, object 1 the catalog) with its cross-reference table.
std::string PdfOf(const std::vector<std::string>& objects) {
    std::string text = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, because the table must point at its
        // "n 0 obj" line. Object 1 starts at 9, right after the header line.
        offsets.push_back(text.size());
        text += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = text.size();
    // The count is one more than the objects: entry 0 heads the list of free objects.
    text += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A table entry must be exactly 20 bytes, which is why a space stands before the line
        // feed.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        text += line;
    }
    return text + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

std::string Stream(const std::string& dictionary, const std::string& data) {
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

}  // namespace

void WriteImagePdf(const std::filesystem::path& pdf, const InkPicture& picture, int dpi, bool stroke) {
    // DeviceGray one bit: 0 is black. Rows top first, each padded to a whole byte, in hexadecimal.
    std::string hex;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x0 = 0; x0 < picture.width(); x0 += 8) {
            // Bits past the right edge are set, so the padding is white. With a width of 10 and
            // ink at x = 8 and 9, the second byte is 3f.
            unsigned byte = 0;
            for (int k = 0; k < 8; ++k)
                if (x0 + k >= picture.width() || !picture.At(x0 + k, y)) byte |= 0x80u >> k;
            char digits[4];
            std::snprintf(digits, sizeof digits, "%02x", byte);
            hex += digits;
        }
        hex += '\n';
    }
    // The filter's end-of-data sign; the line feeds between rows are skipped as white space.
    hex += '>';
    // Pixels to points: 1700 pixels at 200 dpi make 612 points.
    const double w = picture.width() * 72.0 / dpi, h = picture.height() * 72.0 / dpi;
    char content[256];
    // The matrix stretches the unit square of the image over the page. The line comes after Q, so
    // its coordinates are plain points again.
    std::snprintf(content, sizeof content, "q %.4f 0 0 %.4f 0 0 cm /Im0 Do Q%s", w, h, stroke ? " 3 w 0 0 m 20 20 l S" : "");
    char mediaBox[96];
    std::snprintf(mediaBox, sizeof mediaBox, "[0 0 %.4f %.4f]", w, h);
    WriteFileText(pdf, PdfOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + mediaBox +
            " /Contents 4 0 R /Resources << /XObject << /Im0 5 0 R >> >> >>",
        Stream("", content),
        Stream("/Type /XObject /Subtype /Image /Width " + std::to_string(picture.width()) + " /Height " +
                   std::to_string(picture.height()) + " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter /ASCIIHexDecode",
               hex),
    }));
}

void WriteVectorPdf(const std::filesystem::path& pdf, double widthPt, double heightPt, double x0, double y0, double x1,
                    double y1) {
    char content[256];
    // The re operator takes a width and a height, not a second corner.
    std::snprintf(content, sizeof content, "2 w %.2f %.2f %.2f %.2f re S", x0, y0, x1 - x0, y1 - y0);
    char mediaBox[128];
    std::snprintf(mediaBox, sizeof mediaBox, "[0 0 %.2f %.2f]", widthPt, heightPt);
    WriteFileText(pdf, PdfOf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + mediaBox + " /Contents 4 0 R /Resources << >> >>",
        Stream("", content),
    }));
}

}  // namespace tallyfox::test
