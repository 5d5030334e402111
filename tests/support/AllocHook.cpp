// Replaces the global allocation functions with counting ones. Linked only into
// test and benchmark binaries.
#include <cstdlib>
#include <new>

#include "engine/core/AllocCounter.h"

namespace {
// Each operator new here records the requested byte count in AllocCounter before it asks the C
// heap for memory, and each delete goes straight to free, so releases are not counted. The static
// object marks the counter as installed during static initialization, so linking this code in is
// enough to switch it on.
struct Install {
    Install() { Engine::AllocCounter::MarkInstalled(); }
} install;

// A zero-byte request takes one byte, since malloc(0) may return null and would look like a
// failure.
void* allocate(std::size_t n) {
    Engine::AllocCounter::Record(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t n, std::align_val_t a) {
    Engine::AllocCounter::Record(n);
    std::size_t al = static_cast<std::size_t>(a);
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 128, though 100 were
    // recorded.
    std::size_t size = (n + al - 1) / al * al;
    if (void* p = std::aligned_alloc(al, size ? size : al)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateAligned(n, a);
}
// Returns null on failure; allocate would throw, which ends the program under noexcept.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Engine::AllocCounter::Record(n);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    Engine::AllocCounter::Record(n);
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is released by plain free, so the alignment is ignored.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
