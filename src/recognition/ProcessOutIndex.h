#pragma once
// What ProcessOut holds, for the batch run to make sure that a file from ProcessIn never replaces
// a file of another form there: not an image of the same name (a scan would be lost, or a new page
// would pair with the old one's result), not a result file that another image got (Form.TIF and
// Form.tif, or Form.tif and Form.png, both write Form.xml), and not by a file of another kind that
// has a result file's name (a sidecar scan001.xml). Names are compared without regard to letter
// case, as the file systems the program runs on do or may do.
#include <filesystem>
#include <string>
#include <unordered_map>

namespace tallyfox {

class ProcessOutIndex {
public:
    // Lists `processOut` once (Failure when it cannot be listed).
    explicit ProcessOutIndex(const std::filesystem::path& processOut);

    // Why the file `name` of ProcessIn must stay there, or the empty text when it may be processed.
    std::string Conflict(const std::string& name) const;
    // A file that is now in ProcessOut.
    void Add(const std::string& name);

private:
    std::unordered_map<std::string, std::string> names_;  // folded name -> name
};

}  // namespace tallyfox
