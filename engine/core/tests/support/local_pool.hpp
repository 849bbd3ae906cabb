#pragma once
// A pool of its own registry, so that a test leaves the engine registry alone.
#include "engine/core/named_pool.hpp"
#include "engine/core/system_memory.hpp"

struct local_pool {
  named_pool_registry registry;
  named_pool handle;
  explicit local_pool(int size) { named_pool_register(registry, handle, "local", size); }
  ~local_pool() {
    named_pool_release(handle);
    kez_system_free(handle.record);  // engine pool records live for the process; this one is ours
  }
  local_pool(const local_pool&) = delete;
  local_pool& operator=(const local_pool&) = delete;
  // Elements handed out and not freed, the calling thread's cache counting as free.
  int in_use() const {
    return named_pool_block_count(handle) * named_pool_elements_per_block(handle.record->element_size) -
           named_pool_free_count(handle);
  }
};
