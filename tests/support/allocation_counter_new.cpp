// Counts every global operator new of a test binary, so a test can show that a code path
// allocates nothing. Every form is replaced, since the GL driver's compiler calls the nothrow
// and aligned ones, and each must meet the matching delete.
#include <atomic>
#include <cstdlib>
#include <new>

#include "support/allocation_counter.h"

namespace {

// Every form of new ends in one of two helpers, which add to a shared counter and then ask the C
// heap for memory, so a failed request counts as well. Every form of delete ends in std::free,
// which takes memory from either helper. A TAllocationCounter remembers the counter's value at its
// construction and subtracts it later, so several can overlap without resetting one another.
std::atomic<std::size_t> GAllocations{0};

void* Allocate(std::size_t size) noexcept {
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing forms would report as out of memory, so an empty
  // request takes one byte.
  return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  // The size is rounded up with integer division: 40 bytes at alignment 32 give (40 + 31) / 32 *
  // 32 = 64.
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

// The throwing forms must not return null, so a null from the helper becomes std::bad_alloc here.
void* operator new(std::size_t size) {
  if (void* const memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* const memory = Allocate(size)) return memory;
  throw std::bad_alloc();
}
// The nothrow forms pass the helper's null straight to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  if (void* const memory = AllocateAligned(size, alignment)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  if (void* const memory = AllocateAligned(size, alignment)) return memory;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

// Size and alignment arguments are ignored below, as free needs only the pointer and does nothing
// for null.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(memory); }

namespace velmora::tests {

TAllocationCounter::TAllocationCounter() : FStart(GAllocations.load()) {}

// Deletes do not lower the result: it counts calls to new, not live blocks.
std::size_t TAllocationCounter::Count() const { return GAllocations.load() - FStart; }

}  // namespace velmora::tests
