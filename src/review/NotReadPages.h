#pragma once
// Pages the batch run moved to ProcessOut without a result file (unreadable files, pages that
// matched no profile) and why: the reason is taken from the process logs, where every file's
// lines end with "<file>: Processing complete". The newest log that speaks of a file wins.
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace tallyfox {

// The log lines of each named file's latest run block (the lines after the previous file's
// completion line or "Processing started", up to its own completion line), time stamps removed and
// joined by "; ". Files the logs say nothing about are absent from the result. Logs that cannot be
// read are passed over.
std::map<std::string, std::string> NotReadReasons(const std::filesystem::path& logFolder,
                                                  const std::set<std::string>& files);

}  // namespace tallyfox
