#include "engine/core/pool_thread_cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/position.hpp"
#include "engine/core/tests/support/local_pool.hpp"
#include "engine/core/tests/support/pool_usage.hpp"

namespace {

constexpr int run_length = named_pool_thread_cache::run_length;

// The pool's own free list, as a thread without a cache counts it.
int free_list_count(const local_pool& pool) {
  int count = 0;
  std::thread([&] { count = named_pool_free_count(pool.handle); }).join();
  return count;
}

int element_total(const local_pool& pool) {
  return named_pool_block_count(pool.handle) * named_pool_elements_per_block(pool.handle.record->element_size);
}

// An element as a holder marks it: words 1 to 4 (word 0 links the free list once it is freed).
void mark(std::uint64_t* element, std::uint64_t tag) {
  for (int k = 1; k < 5; ++k) element[k] = tag + static_cast<std::uint64_t>(k);
}
bool marked(const std::uint64_t* element, std::uint64_t tag) {
  for (int k = 1; k < 5; ++k)
    if (element[k] != tag + static_cast<std::uint64_t>(k)) return false;
  return true;
}

struct held_element {
  std::uint64_t* element;
  std::uint64_t tag;
};

// Threads with caches of their own take elements, free some, and free many that others took. No
// element is handed to two holders at once, and once the caches have ended every element is free
// in the pool, once.
TEST(PoolThreadCache, RecordsPassBetweenThreadsAndAllComeBack) {
  local_pool pool(40);
  constexpr int threads = 8;
  constexpr int rounds = 6000;
  std::mutex exchange_lock;
  std::vector<held_element> exchange;  // taken on one thread, freed on another
  std::atomic<int> clashes{0};
  auto work = [&](int id) {
    named_pool_thread_cache cache;
    std::vector<held_element> held;
    std::uint64_t state = 0x9e3779b97f4a7c15ull * static_cast<std::uint64_t>(id + 1);
    auto free_checked = [&](const held_element& h) {
      if (!marked(h.element, h.tag)) ++clashes;
      named_pool_free(pool.handle, h.element);
    };
    for (int k = 0; k < rounds; ++k) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const unsigned choice = static_cast<unsigned>(state >> 33);
      if (held.empty() || choice % 5 < 2) {
        auto* element = static_cast<std::uint64_t*>(named_pool_alloc(pool.handle));
        const std::uint64_t tag = (static_cast<std::uint64_t>(id) << 40) | (static_cast<std::uint64_t>(k) << 4);
        mark(element, tag);
        held.push_back({element, tag});
        continue;
      }
      const std::size_t at = choice % held.size();
      const held_element h = held[at];
      held[at] = held.back();
      held.pop_back();
      if (choice % 5 == 2) {
        free_checked(h);
        continue;
      }
      const std::lock_guard<std::mutex> locked(exchange_lock);
      if (choice % 5 == 3) {
        exchange.push_back(h);
      } else {
        free_checked(h);
        if (!exchange.empty()) {
          free_checked(exchange.back());
          exchange.pop_back();
        }
      }
    }
    for (const held_element& h : held) free_checked(h);
  };
  std::vector<std::thread> pool_threads;
  for (int id = 0; id < threads; ++id) pool_threads.emplace_back(work, id);
  for (std::thread& t : pool_threads) t.join();
  for (const held_element& h : exchange) {
    if (!marked(h.element, h.tag)) ++clashes;
    named_pool_free(pool.handle, h.element);
  }
  EXPECT_EQ(clashes.load(), 0);
  EXPECT_GT(named_pool_block_count(pool.handle), 1);
  EXPECT_EQ(pool.in_use(), 0);
  EXPECT_EQ(free_list_count(pool), element_total(pool));
}

// A cache keeps between one and two runs of what its thread frees and gives the rest back; the
// thread's free count includes what its cache holds, others count it once the cache has ended.
TEST(PoolThreadCache, CountsWhatItHoldsAndGivesTheRestBack) {
  local_pool pool(24);
  {
    named_pool_thread_cache cache;
    std::vector<void*> taken;
    for (int k = 0; k < 5 * run_length; ++k) taken.push_back(named_pool_alloc(pool.handle));
    EXPECT_EQ(pool.in_use(), 5 * run_length);
    for (void* element : taken) named_pool_free(pool.handle, element);
    const int held = cache.held(*pool.handle.record);
    EXPECT_GE(held, run_length);
    EXPECT_LT(held, 2 * run_length);
    EXPECT_EQ(pool.in_use(), 0);
    EXPECT_EQ(free_list_count(pool), element_total(pool) - held);
    // The element freed last comes back first.
    void* again = named_pool_alloc(pool.handle);
    EXPECT_EQ(again, taken.back());
    named_pool_free(pool.handle, again);
  }
  EXPECT_EQ(pool.in_use(), 0);
  EXPECT_EQ(free_list_count(pool), element_total(pool));
}

// Fills a cache with freed elements of the pool.
void cache_some(local_pool& pool) {
  std::vector<void*> taken;
  for (int k = 0; k < 10; ++k) taken.push_back(named_pool_alloc(pool.handle));
  for (void* element : taken) named_pool_free(pool.handle, element);
}

// After a release, served again from a new first block.
void expect_served_afresh(local_pool& pool, const named_pool_thread_cache& cache) {
  EXPECT_EQ(cache.held(*pool.handle.record), 0);
  void* fresh = named_pool_alloc(pool.handle);
  EXPECT_EQ(named_pool_block_count(pool.handle), 1);
  EXPECT_EQ(named_pool_slot(pool.handle, fresh), 0);
  named_pool_free(pool.handle, fresh);
}

void expect_every_element_free_once(const local_pool& pool) {
  EXPECT_EQ(named_pool_block_count(pool.handle), 1);
  EXPECT_EQ(pool.in_use(), 0);
  EXPECT_EQ(free_list_count(pool), element_total(pool));
}

// A pool released while a cache holds elements of it took their memory along: the cache forgets
// them, hands out the new blocks' elements and gives none of the old back. Under AddressSanitizer
// any use of the old memory is reported.
TEST(PoolThreadCache, APoolReleasedWhileItsOwnThreadsCacheHoldsElementsIsServedAfresh) {
  local_pool pool(24);
  {
    named_pool_thread_cache cache;
    cache_some(pool);
    named_pool_release(pool.handle);
    EXPECT_EQ(named_pool_block_count(pool.handle), 0);
    EXPECT_EQ(named_pool_free_count(pool.handle), 0);
    expect_served_afresh(pool, cache);
  }
  expect_every_element_free_once(pool);
}

TEST(PoolThreadCache, APoolReleasedWhileAnIdleThreadsCacheHoldsElementsIsServedAfresh) {
  local_pool pool(24);
  std::mutex lock;
  std::condition_variable changed;
  int stage = 0;  // 1: elements cached, 2: pool released
  std::thread cacher([&] {
    named_pool_thread_cache cache;
    cache_some(pool);
    std::unique_lock<std::mutex> held(lock);
    stage = 1;
    changed.notify_all();
    changed.wait(held, [&] { return stage == 2; });
    expect_served_afresh(pool, cache);
  });
  {
    std::unique_lock<std::mutex> held(lock);
    changed.wait(held, [&] { return stage == 1; });
    named_pool_release(pool.handle);
    stage = 2;
    changed.notify_all();
  }
  cacher.join();
  expect_every_element_free_once(pool);
}

// The engine's records under a cache, across a free-all: fresh blocks afterwards, and the counts
// right once the cache has ended.
TEST(PoolThreadCache, EngineRecordsAfterAFreeAllComeFromFreshBlocks) {
  {
    named_pool_thread_cache cache;
    std::vector<fm_position*> taken;
    for (int k = 0; k < 200; ++k) taken.push_back(new fm_position(k, 0.0, 0.0));
    for (fm_position* p : taken) delete p;
    kez_free_all_pools();
    EXPECT_EQ(named_pool_block_count(fm_position::pool()), 0);
    auto* fresh = new fm_position(1.0, 2.0, 3.0);
    EXPECT_EQ(named_pool_block_count(fm_position::pool()), 1);
    EXPECT_EQ(pool_in_use<fm_position>(), 1);
    delete fresh;
  }
  EXPECT_EQ(pool_in_use<fm_position>(), 0);
}

// Caches nest: the inner one serves while it lasts, then the outer one again.
TEST(PoolThreadCache, AnInnerCacheServesUntilItEnds) {
  local_pool pool(16);
  named_pool_thread_cache outer;
  EXPECT_EQ(named_pool_thread_cache::current(), &outer);
  {
    named_pool_thread_cache inner;
    EXPECT_EQ(named_pool_thread_cache::current(), &inner);
    named_pool_free(pool.handle, named_pool_alloc(pool.handle));
    EXPECT_EQ(inner.held(*pool.handle.record), run_length);
    EXPECT_EQ(outer.held(*pool.handle.record), 0);
  }
  EXPECT_EQ(named_pool_thread_cache::current(), &outer);
  EXPECT_EQ(free_list_count(pool), element_total(pool));
}

}  // namespace
