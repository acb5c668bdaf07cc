/*
 * Keeps a running count of the heap bytes in use and the highest count reached, by replacing the
 * global allocation operators. The new operators here go through allocate, which adds a block's
 * usable size and raises the mark; the delete operators go through release, which subtracts it. A
 * caller reads current, calls resetpeak, does its work and then reads peak.
 */
#include "memory_meter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> inuse{0};
std::atomic<std::size_t> highest{0};

void* allocate(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) return nullptr;
    const std::size_t now = inuse.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t top = highest.load(std::memory_order_relaxed);
    // A failed exchange reloads top, so the loop ends once this thread stores its value or another
    // has stored a higher one.
    while (now > top && !highest.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
    }
    return p;
}

void release(void* p) {
    if (!p) return;
    inuse.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace orvex::benchmem {

std::size_t current() { return inuse.load(); }
std::size_t peak() { return highest.load(); }
void resetpeak() { highest.store(inuse.load()); }

}  // namespace orvex::benchmem

void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
