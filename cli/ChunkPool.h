#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace quorvane::cli {

// Computes chunks of batch rows on worker threads, one per core, while the
// caller reads the next chunks and writes the finished ones in input order.
// Each chunk is split into as many parts as there are workers, one task each.
// A task that throws (out of memory, say) does not end the process: the
// chunk is marked failed and the caller ends the batch with the reason.
class ChunkPool {
public:
    using Work = std::function<void(std::size_t chunk, unsigned part, unsigned parts)>;

    ChunkPool(unsigned workers, Work work) : work_(std::move(work)), parts_(std::max(1u, workers)) {
        for (unsigned i = 0; i < parts_; ++i) threads_.emplace_back([this] { Loop(); });
    }
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;
    ~ChunkPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // The cores the machine has, at least one.
    static unsigned Cores() { return std::max(1u, std::thread::hardware_concurrency()); }

    unsigned Parts() const { return parts_; }

    void Submit(std::size_t chunk) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (unsigned part = 0; part < parts_; ++part) tasks_.push_back({chunk, part});
            pending_[chunk] = parts_;
        }
        wake_.notify_all();
    }

    // Waits until every part of `chunk` is done; false when one failed
    // (Failure() then says why).
    bool Wait(std::size_t chunk) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_[chunk] == 0; });
        pending_.erase(chunk);
        return failure_.empty();
    }

    // Tasks not yet started are skipped (the batch is ending).
    void Cancel() {
        std::lock_guard<std::mutex> lock(mutex_);
        cancelled_ = true;
    }

    std::string Failure() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return failure_;
    }

private:
    struct Task {
        std::size_t chunk;
        unsigned part;
    };

    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping
            const Task t = tasks_.front();
            tasks_.pop_front();
            const bool skip = cancelled_ || !failure_.empty();  // the batch is ending
            lock.unlock();
            std::string failure;
            if (!skip) {
                try {
                    work_(t.chunk, t.part, parts_);
                } catch (const std::bad_alloc&) {
                    failure = "out of memory";
                } catch (const std::exception& e) {
                    failure = e.what();
                } catch (...) {
                    failure = "an unexpected error";
                }
            }
            lock.lock();
            if (!failure.empty() && failure_.empty()) failure_ = failure;
            if (--pending_[t.chunk] == 0) done_.notify_all();
        }
    }

    Work work_;
    unsigned parts_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Task> tasks_;
    std::map<std::size_t, unsigned> pending_;
    std::string failure_;
    bool stop_ = false, cancelled_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace quorvane::cli
