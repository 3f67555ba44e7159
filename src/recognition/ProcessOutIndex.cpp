/*
 * Lists the output folder once into a map keyed by folded name, which Add extends and Conflict
 * searches without reading the folder again.
 */
#include "recognition/ProcessOutIndex.h"

#include <system_error>

#include "app/Failure.h"
#include "app/Paths.h"
#include "imaging/ImagePreparation.h"
#include "recognition/ResultFile.h"

namespace tallyfox {

ProcessOutIndex::ProcessOutIndex(const std::filesystem::path& processOut) {
    std::error_code error;
    std::filesystem::directory_iterator it(processOut, error);
    // A failed open or increment sets the error and ends the loop, so a partial listing throws
    // below instead of passing for a full one.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
        Add(Utf8FromPath(it->path().filename()));
    if (error) throw Failure("Cannot list " + Utf8FromPath(processOut) + ": " + error.message());
}

// When two names fold alike, emplace keeps the first spelling.
void ProcessOutIndex::Add(const std::string& name) { names_.emplace(FoldName(name), name); }

std::string ProcessOutIndex::Conflict(const std::string& name) const {
    const std::string stays = name + " stays in ProcessIn: ProcessOut already holds ";
    if (const auto same = names_.find(FoldName(name)); same != names_.end()) return stays + same->second + ".";
    if (ImageKindOf(PathFromUtf8(name)) == ImageKind::Unknown) return {};
    // Form.png would write Form.xml, so that name must be free too.
    const std::string result = Utf8FromPath(PathFromUtf8(name).stem()) + ".xml";
    if (const auto taken = names_.find(FoldName(result)); taken != names_.end())
        return stays + taken->second + ", the result file of another image.";
    return {};
}

}  // namespace tallyfox
