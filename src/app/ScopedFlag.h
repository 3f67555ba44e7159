#pragma once
// Sets a flag for the length of a scope and puts its earlier value back when the scope ends, by a
// return or an exception alike (e.g. SuppressProfileSelect while the program itself writes the
// profile selector's text, so that the write is not taken for the operator's choice).
#include <utility>

namespace tallyfox {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag), earlier_(std::exchange(flag, true)) {}
    ~ScopedFlag() { flag_ = earlier_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
    bool earlier_;
};

}  // namespace tallyfox
