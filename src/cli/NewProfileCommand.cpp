// The new-profile command: the working folder's workbench, the profile path from the name (a plain
// file name: no folder separators, so the profile always lands in Profiles), a profile of that name
// kept unless --force is given, then NewProfile.
#include "cli/NewProfileCommand.h"

#include <filesystem>
#include <ostream>
#include <system_error>

#include "app/Paths.h"
#include "cli/BatchWorkbench.h"
#include "imaging/ImageHeader.h"
#include "recognition/ResultFile.h"
#include "window/BlankStackProcedures.h"
#include "window/ProfileProcedures.h"

namespace tallyfox {

namespace {

struct NewProfileArguments {
    std::string workDir, name, image;
    bool force = false;
};

// A profile file of the name in Profiles, the name's letter case ignored (on many file systems
// that is the same file); empty when there is none.
std::filesystem::path ExistingProfile(const std::filesystem::path& folder, const std::string& name) {
    const std::string wanted = FoldName(name + ".Tfp");
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        if (FoldName(Utf8FromPath(it->path().filename())) == wanted) return it->path();
    return {};
}

NewProfileArguments Parse(const std::vector<std::string>& args) {
    NewProfileArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--workdir") parsed.workDir = FlagValue(args, i);
        else if (a == "--name") parsed.name = FlagValue(args, i);
        else if (a == "--force") parsed.force = true;
        else if (a.size() > 1 && a.front() == '-') throw CliUsageError("unknown option '" + a + "'");
        else if (!parsed.image.empty()) throw CliUsageError("only one IMAGE can be given");
        else parsed.image = a;
    }
    if (parsed.image.empty()) throw CliUsageError("no IMAGE given");
    if (parsed.name.empty()) throw CliUsageError("no --name given");
    if (parsed.name == "." || parsed.name == ".." || parsed.name.find_first_of("/\\:") != std::string::npos)
        throw CliUsageError("the profile name must be a plain file name, not '" + parsed.name + "'");
    return parsed;
}

// The size of the page the image view is given, from its file's header: no window shows the view
// here, so the image is not opened by every decoder FreeImage has to find out what it is.
std::optional<ImageSize> HeaderSize(const std::filesystem::path& file, std::string& problem) {
    const std::optional<ImageHeader> header = ReadImageHeader(file, ImageKindOf(file));
    if (!header || header->Width <= 0 || header->Height <= 0) {
        problem = "The image file " + file.filename().string() + " cannot be decoded.";
        return std::nullopt;
    }
    return ImageSize{static_cast<int>(header->Width), static_cast<int>(header->Height)};
}

int Run(const NewProfileArguments& parsed, const CliContext& io) {
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    BatchWorkbench setup(io.settingsFile, parsed.workDir, err);
    Workbench& bench = setup.bench();
    bench.ImgEdit1 = ImageViewModel(HeaderSize);
    bench.OpenProfile.FilePath = bench.folders.Profiles / PathFromUtf8(parsed.name + ".Tfp");
    bench.OpenProfile.ProfileName = parsed.name;
    if (const std::filesystem::path existing = ExistingProfile(bench.folders.Profiles, parsed.name); !existing.empty()) {
        if (!parsed.force) {
            err << "tallyfox-cli new-profile: the profile " << Utf8FromPath(existing)
                << " already exists; give --force to replace it\n";
            return 1;
        }
        // Replaced under its own name, never kept beside a second file of the same name.
        bench.OpenProfile.FilePath = existing;
        bench.OpenProfile.ProfileName = Utf8FromPath(existing.stem());
    }
    bench.CurrentImagePath = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(parsed.image)));
    bool stack = false;
    const std::vector<CreatedProfile> made = NewProfileFromBlank(bench, &stack);
    if (made.empty()) return 1;  // refused or failed; the prompter has printed why
    if (!stack) out << made.front().BoxCount << '\n';
    else
        for (const CreatedProfile& profile : made) out << profile.BoxCount << '\t' << profile.Name << '\n';
    return ProfileIsOpen(bench) ? 0 : 1;
}

}  // namespace

CliRun ParseNewProfileCommand(const std::vector<std::string>& args) {
    return [parsed = Parse(args)](const CliContext& io) { return Run(parsed, io); };
}

}  // namespace tallyfox
