/*
 * Keeps one chain of free elements per pool in runs_, indexed by the pool's cache index. take and
 * give work at the head of a chain once run_of has checked it against the pool's release count,
 * and give_back cuts off its tail for the pool. Caches on one thread nest like a stack through
 * before_, so they must end in reverse order.
 */
#include "engine/core/pool_thread_cache.hpp"

#include "engine/core/pool_links.hpp"

namespace {

thread_local named_pool_thread_cache* current_cache = nullptr;

}  // namespace

named_pool_thread_cache::named_pool_thread_cache() : before_(current_cache) { current_cache = this; }

named_pool_thread_cache::~named_pool_thread_cache() {
  for (free_run& run : runs_)
    if (run.pool != nullptr) give_back(run, 0);
  current_cache = before_;
}

named_pool_thread_cache* named_pool_thread_cache::current() { return current_cache; }

named_pool_thread_cache::free_run& named_pool_thread_cache::run_of(named_pool_record& pool) {
  const auto index = static_cast<std::size_t>(pool.cache_index);
  if (index >= runs_.size()) runs_.resize(index + 1);
  free_run& run = runs_[index];
  const std::uint32_t releases = pool.releases.load(std::memory_order_relaxed);
  // A stale chain is dropped unread: its links lay in blocks that the release freed.
  if (run.pool != &pool || run.releases != releases) run = {&pool, releases, nullptr, 0};
  return run;
}

void* named_pool_thread_cache::take(named_pool_record& pool) {
  free_run& run = run_of(pool);
  if (run.count == 0) run.first = named_pool_take_run(pool, run_length, run.count);
  void* element = run.first;
  run.first = pool_next_free(element, pool.element_size);
  --run.count;
  KEZ_UNPOISON(element, static_cast<std::size_t>(pool.element_size));
  return element;
}

void named_pool_thread_cache::give(named_pool_record& pool, void* element) {
  free_run& run = run_of(pool);
  pool_link_free(element, run.first, pool.element_size);
  run.first = element;
  // At 64 elements the older 32 go back and 32 stay, so taking and freeing by turns near the limit
  // does not lock each time.
  if (++run.count >= 2 * run_length) give_back(run, run_length);
}

int named_pool_thread_cache::held(const named_pool_record& pool) const {
  const auto index = static_cast<std::size_t>(pool.cache_index);
  if (index >= runs_.size()) return 0;
  const free_run& run = runs_[index];
  const bool current = run.pool == &pool && run.releases == pool.releases.load(std::memory_order_relaxed);
  return current ? run.count : 0;
}

// The elements freed last stay: they are the likeliest in the thread's cache lines.
void named_pool_thread_cache::give_back(free_run& run, int keep) {
  named_pool_record& pool = *run.pool;
  if (run.count <= keep || run.releases != pool.releases.load(std::memory_order_relaxed)) return;
  const int size = pool.element_size;
  void* kept_last = nullptr;
  void* first = run.first;
  for (int k = 0; k < keep; ++k) {
    kept_last = first;
    first = pool_next_free(first, size);
  }
  void* last = first;
  // With 64 held and 32 kept, first is the 33rd element and 31 steps reach the 64th.
  for (int k = keep + 1; k < run.count; ++k) last = pool_next_free(last, size);
  named_pool_put_run(pool, first, last);
  // Ends the kept chain, whose last link still led into the elements given back.
  if (kept_last != nullptr) pool_link_free(kept_last, nullptr, size);
  else run.first = nullptr;
  run.count = keep;
}
