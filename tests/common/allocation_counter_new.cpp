// Replaces the global operator new/delete so that tests can prove a code path never allocates.
// Counting is one relaxed atomic increment, cheap enough to leave on for every test.

#include <atomic>
#include <cstdlib>
#include <new>

#include "common/allocation_counter.h"

namespace {

std::atomic<std::size_t> GAllocations{0};

}  // namespace

void* operator new(std::size_t size) {
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* const memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace velmora::tests {

TAllocationCounter::TAllocationCounter() : FStart(GAllocations.load()) {}

std::size_t TAllocationCounter::Count() const {
  return GAllocations.load() - FStart;
}

}  // namespace velmora::tests
