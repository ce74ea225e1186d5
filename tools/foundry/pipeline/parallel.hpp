// Runs work over indices on a number of threads. Each index writes only its own results,
// so output is the same whatever the thread count.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace foundry {

template <class F> void parallelFor(int count, int jobs, F work) {
    std::atomic<int> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto worker = [&] {
        for (int i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard lock(failureLock);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<std::jthread> threads;
    for (int t = 1; t < jobs; ++t) {
        threads.emplace_back(worker);
    }
    worker();
    threads.clear(); // joins
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace foundry
