#pragma once
// Failures: an operation that meets an unexpected condition throws a Failure carrying the
// description shown to the operator. The labelled procedures catch it and report it once
// (ReportFailure); nothing ends the program.
#include <exception>
#include <stdexcept>
#include <string>

namespace tallyfox {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& description) : std::runtime_error(description) {}
    std::string Description() const { return what(); }
};

// A file of the program's own (a result, a profile, a working copy) could not be stored: the disk
// is full, the folder cannot be written. The batch run ends on it instead of moving the image on.
class StorageFailure : public Failure {
public:
    using Failure::Failure;
};

// The description of the exception in flight (call inside a catch block): a Failure's own
// text, any other standard exception's what(), or a fixed text for anything else.
std::string DescribeCurrentException();

}  // namespace tallyfox
