#pragma once
// A thread's own free elements of the named pools it uses. While a cache is the current one of its
// thread, the thread takes elements from it and frees elements into it; the pool's lock is taken
// only to move a run of elements between the cache and the pool's free list: a refill when the
// cache of that pool is empty, a give-back when it holds twice a run. Elements are the pool's,
// not the thread's: one taken on one thread may be freed on another, into that thread's cache or
// the pool's list.
//
// Ending the cache gives all it holds back to the pools, so a pool counts its free elements right
// again once the caches of the threads that used it have ended. A pool released while a cache
// holds elements of it (on the releasing thread, or on a thread that stays idle) has taken their
// memory with its blocks: the cache forgets them, by the pool's release count. The pools a cache
// used must outlive it.
#include <cstdint>
#include <vector>

#include "engine/core/named_pool.hpp"

class named_pool_thread_cache {
 public:
  // Elements moved between a cache and a pool at once.
  static constexpr int run_length = 32;

  // Becomes the calling thread's current cache (the one before it comes back when it ends).
  named_pool_thread_cache();
  ~named_pool_thread_cache();
  named_pool_thread_cache(const named_pool_thread_cache&) = delete;
  named_pool_thread_cache& operator=(const named_pool_thread_cache&) = delete;

  // The calling thread's current cache; null when it has none (then the pools' lists serve it).
  static named_pool_thread_cache* current();

  void* take(named_pool_record& pool);
  void give(named_pool_record& pool, void* element);
  // The free elements of `pool` this cache holds.
  int held(const named_pool_record& pool) const;

 private:
  struct free_run {
    named_pool_record* pool = nullptr;
    std::uint32_t releases = 0;
    void* first = nullptr;
    int count = 0;
  };
  free_run& run_of(named_pool_record& pool);
  // Gives the cached elements after the first `keep` back to the pool.
  void give_back(free_run& run, int keep);

  std::vector<free_run> runs_;  // by the pools' cache index
  named_pool_thread_cache* before_;
};
