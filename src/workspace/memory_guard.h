#pragma once
// Picture passes allocate in proportion to what the user asked for; when
// memory runs out the pass is abandoned and everything stays as it was.
#include <new>
#include <utility>

#include "app/text.h"

namespace orvex {

inline const Text kOutOfMemoryText{"内存不足，图片保持不变", "Not enough memory: the picture was left as it was"};

// Runs the pass; false when an allocation failed in it.
template <class Pass>
bool withinMemory(Pass&& pass) {
    try {
        std::forward<Pass>(pass)();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace orvex
