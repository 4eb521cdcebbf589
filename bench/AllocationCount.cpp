#include "AllocationCount.h"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<quint64> g_allocations{0};

}  // namespace

// The C library's own entry points, which these definitions stand in front of for the whole process.
extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* block, size_t size) noexcept;

void* malloc(size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}

quint64 AllocationCount::total()
{
    return g_allocations.load(std::memory_order_relaxed);
}
