#pragma once
// Running independent steps of a list on a few threads: step(i) for every i below count, on the
// calling thread and up to threads - 1 more, each taking the next step not yet taken. Steps must
// not throw (a step that can fail keeps its failure with its result). When no further thread can be
// started, the calling thread does the rest.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace tallyfox {

template <typename Step>
void ParallelFor(std::size_t count, std::size_t threads, const Step& step) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) step(i);
    };
    std::vector<std::thread> helpers;
    const std::size_t extra = std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
    try {
        helpers.reserve(extra);
        for (std::size_t k = 0; k < extra; ++k) helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers than asked for: the steps are still all taken.
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace tallyfox
