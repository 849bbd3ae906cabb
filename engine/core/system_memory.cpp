/*
 * Wraps the C heap so that a failed request ends the process through kez_fatal instead of handing
 * null to the caller.
 */
#include "engine/core/system_memory.hpp"

#include <cstdio>
#include <cstdlib>

void* kez_system_alloc(std::size_t size) {
  // malloc(0) may return null, which the next line would take for exhausted memory, so one byte is
  // requested.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) kez_fatal("engine: out of memory");
  return memory;
}

void* kez_system_alloc_aligned(std::size_t alignment, std::size_t size) {
  void* memory = std::aligned_alloc(alignment, size);
  if (memory == nullptr) kez_fatal("engine: out of memory");
  return memory;
}

void kez_system_free(void* memory) { std::free(memory); }

void kez_fatal(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::fflush(stderr);
  std::abort();
}
