#pragma once
// Step-wise routines resumed once per frame: each step does a bounded piece
// of work and says whether the routine has finished. A routine started while
// the steps run gets its first step on the next frame, so a step can never
// run twice in one frame.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace orvex {

class FrameRoutines {
public:
    // Returns true when the routine is finished and can be dropped.
    using Step = std::function<bool()>;

    void add(Step step) { incoming_.push_back(std::move(step)); }

    // One frame: every routine started before this call runs one step, in
    // the order they were started.
    void run() {
        std::vector<Step> now;
        now.swap(running_);
        for (Step& s : incoming_) now.push_back(std::move(s));
        incoming_.clear();
        // A step may start routines (into incoming_); running_ stays empty
        // until the survivors go back.
        for (Step& s : now)
            if (!s()) running_.push_back(std::move(s));
    }

    std::size_t size() const { return running_.size() + incoming_.size(); }
    bool empty() const { return size() == 0; }

private:
    std::vector<Step> running_;
    std::vector<Step> incoming_;
};

}  // namespace orvex
