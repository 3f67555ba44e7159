/*
 * Lists the result files of a folder and the pages no result names, reads what the review list
 * shows of a result, and moves forms between folders. A move runs in two stages: RequireFile and
 * RequireFree check both ends while nothing has changed, then Move renames. Failures surface as
 * Failure with a text for the user, except in PagesWithoutResult, which ends its listing quietly.
 * Nothing is held between calls, so the folders themselves are the only state.
 */
#include "review/ProcessedForms.h"

#include <pugixml.hpp>

#include <algorithm>
#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

namespace {

bool HasXmlExtension(const std::filesystem::path& file) {
    return FoldName(Utf8FromPath(file.extension())) == ".xml";
}

// The error code keeps is_regular_file from throwing: a path that is absent, cannot be queried or
// is a folder gives false and is reported as missing.
void RequireFile(const std::filesystem::path& file, const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw Failure("The form was not moved: " + name + " is missing from " + Utf8FromPath(folder) + ".");
}

void RequireFree(const std::filesystem::path& file, const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as a
    // taken name.
    const bool taken = std::filesystem::exists(std::filesystem::symlink_status(file, error));
    // An error other than "not found" leaves it unknown whether the name is free, so it is treated
    // as taken.
    if (taken || (error && error != std::errc::no_such_file_or_directory))
        throw Failure("The form was not moved: " + name + " already exists in " + Utf8FromPath(folder) + ".");
}

// On POSIX systems rename silently replaces an existing file, so RequireFree must have passed for
// `to` beforehand.
void Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error)
        throw Failure("The form was not moved: " + Utf8FromPath(from) + " cannot be moved to " + Utf8FromPath(to) +
                      ": " + error.message());
}

}  // namespace

bool IsBareFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Both slash kinds and the colon are refused on every platform, so "a/b.tif" and "C:b.tif"
    // both fail. The search for '\0' is separate because a string literal passed to find_first_of
    // ends at its first null.
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string UnsureNote(int unsure) { return unsure > 0 ? std::to_string(unsure) + " unsure" : std::string(); }

std::vector<std::filesystem::path> ResultFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) throw Failure("The folder " + Utf8FromPath(folder) + " cannot be listed: " + error.message());
    for (const auto& entry : it) {
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && HasXmlExtension(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return FileNameLess(Utf8FromPath(a.filename()), Utf8FromPath(b.filename()));
    });
    return files;
}

FormSummary ReadFormSummary(const std::filesystem::path& file) {
    const ResultDocument document = ReadResultFile(file);
    const pugi::xml_node root = document.Xml().first_child();
    const pugi::xml_attribute reviewed = root.attribute("Reviewed");
    // Only "Reviewed" is required. pugixml returns an empty string for a missing attribute and an
    // empty range for a missing "OMRs", so the other fields simply stay empty or 0.
    if (!reviewed) throw Failure("The result file " + Utf8FromPath(file) + " has no \"Reviewed\" attribute.");
    FormSummary form;
    form.Image = root.attribute("Image").value();
    form.Reviewed = std::string_view(reviewed.value()) == "1";
    form.Confidence = root.attribute("Confidence").value();
    for (pugi::xml_node omr : root.child("OMRs").children("OMR"))
        if (std::string_view(omr.attribute("Unsure").value()) == "1") ++form.UnsureCount;
    return form;
}

std::vector<std::string> PagesWithoutResult(const std::filesystem::path& folder, const std::set<std::string>& named) {
    std::vector<std::string> images;
    std::error_code error;
    // A listing error ends the loop, and the names gathered up to then are still sorted and
    // returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || HasXmlExtension(it->path())) continue;
        const std::string name = Utf8FromPath(it->path().filename());
        if (name.empty() || name.front() == '.' || named.count(name)) continue;
        images.push_back(name);
    }
    std::sort(images.begin(), images.end(), [](const std::string& a, const std::string& b) { return FileNameLess(a, b); });
    return images;
}

void MoveFormImage(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& image) {
    const std::filesystem::path imageFrom = from / PathFromUtf8(image);
    const std::filesystem::path imageTo = to / PathFromUtf8(image);
    RequireFile(imageFrom, from, image);
    RequireFree(imageTo, to, image);
    Move(imageFrom, imageTo);
}

// All four checks precede the first rename, so a missing file or a taken name leaves both folders
// untouched.
void MoveFormFiles(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& image,
                   const std::string& result) {
    const std::filesystem::path imageFrom = from / PathFromUtf8(image);
    const std::filesystem::path resultFrom = from / PathFromUtf8(result);
    const std::filesystem::path imageTo = to / PathFromUtf8(image);
    const std::filesystem::path resultTo = to / PathFromUtf8(result);
    RequireFile(imageFrom, from, image);
    RequireFile(resultFrom, from, result);
    RequireFree(imageTo, to, image);
    RequireFree(resultTo, to, result);

    Move(imageFrom, imageTo);
    try {
        Move(resultFrom, resultTo);
    } catch (const Failure& failure) {
        // The image has already moved here. Renaming it back through an error code, not Move,
        // keeps the first failure's description, to which the image's whereabouts are added.
        std::error_code error;
        std::filesystem::rename(imageTo, imageFrom, error);
        if (error)
            throw Failure(failure.Description() + " The image could not be put back either and is in " +
                          Utf8FromPath(imageTo) + ".");
        throw Failure(failure.Description() + " The image was put back.");
    }
}

}  // namespace tallyfox
