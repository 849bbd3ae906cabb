/*
 * Hands out fixed-size elements from named pools, each with a free list threaded through its
 * unused elements. Allocation takes the head of the list, adding a block when it is empty, and
 * freeing puts the element back at the head. The pools hang on one linked registry, which the
 * lookups and the tracking switch walk. Nothing here locks, so callers must keep to one thread at
 * a time.
 */
#include "pocket/pkt_pool.hpp"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

namespace {

constexpr int block_bytes = 2040;

// Constant-initialised, so registration works from any static initialiser.
pkt_pool_record* registry_head = nullptr;
bool tracking = false;

struct live_set {
  std::unordered_set<void*> live;   // handed out while tracking
  std::unordered_set<void*> freed;  // freed while tracking and not handed out again
};

live_set* tracked_set(pkt_pool_record* pool) {
  if (!pool->tracked) pool->tracked = new live_set();
  return static_cast<live_set*>(pool->tracked);
}

// Replaces the free list instead of extending it, so it may be called only when the list is empty.
// A 48-byte element gives 2040 / 48 = 42 per block; one larger than 2040 bytes gets a block to
// itself.
void add_block(pkt_pool_record* pool) {
  int n = block_bytes / pool->element_size;
  if (n < 1) n = 1;
  const std::size_t size = static_cast<std::size_t>(pool->element_size);
  char* memory = static_cast<char*>(std::malloc(size * static_cast<std::size_t>(n)));
  if (!memory) throw std::bad_alloc();
  for (int k = 0; k < n; ++k) {
    void* next = (k + 1 < n) ? memory + size * static_cast<std::size_t>(k + 1) : nullptr;
    std::memcpy(memory + size * static_cast<std::size_t>(k), &next, sizeof next);
  }
  pkt_pool_block* node = static_cast<pkt_pool_block*>(std::malloc(sizeof(pkt_pool_block)));
  if (!node) throw std::bad_alloc();
  node->memory = memory;
  node->next = pool->blocks;
  pool->blocks = node;
  pool->free_list = memory;
}

}  // namespace

pkt_pool_record* pkt_pool_register(const char* name, int element_size) {
  auto* pool = new pkt_pool_record();
  // Only the pointer is kept, so the name must live as long as the registry; PKT_POOL_DEFINE
  // passes a literal.
  pool->name = name;
  pool->element_size = element_size < static_cast<int>(sizeof(void*))
                           ? static_cast<int>(sizeof(void*))
                           : element_size;
  // Elements must stay aligned for doubles and pointers.
  const int align = static_cast<int>(alignof(std::max_align_t));
  // Rounds up to a multiple of the alignment: with 16, a size of 40 becomes (40 + 15) / 16 * 16 =
  // 48.
  pool->element_size = (pool->element_size + align - 1) / align * align;
  pool->next = registry_head;
  registry_head = pool;
  return pool;
}

void* named_pool_alloc(pkt_pool_record* pool) {
  if (!pool->free_list) add_block(pool);
  void* element = pool->free_list;
  void* next;
  std::memcpy(&next, element, sizeof next);
  pool->free_list = next;
  ++pool->live;
  if (tracking) {
    live_set* set = tracked_set(pool);
    set->freed.erase(element);
    set->live.insert(element);
  }
  return element;
}

void named_pool_free(pkt_pool_record* pool, void* element) {
  if (!element) return;
  if (tracking) {
    // An element handed out before tracking began is neither live nor freed here.
    live_set* set = tracked_set(pool);
    // A repeat is an element that is not live but is known as freed. It stays off the free list,
    // since being there twice would let two later allocations share it.
    if (set->live.erase(element) == 0 && set->freed.count(element)) {
      ++pool->double_frees;
      return;
    }
    set->freed.insert(element);
  }
  // The link overwrites the element's first bytes, so its contents are gone once it is freed.
  std::memcpy(element, &pool->free_list, sizeof(void*));
  pool->free_list = element;
  --pool->live;
}

pkt_pool_record* pkt_pool_first() { return registry_head; }

pkt_pool_record* pkt_pool_find(const char* name) {
  for (pkt_pool_record* p = registry_head; p; p = p->next)
    if (std::strcmp(p->name, name) == 0) return p;
  return nullptr;
}

long pkt_pool_live(const char* name) {
  pkt_pool_record* p = pkt_pool_find(name);
  return p ? p->live : 0;
}

// Switching either way forgets what was seen and zeroes the counts, so each test starts afresh.
void pkt_pool_set_tracking(bool on) {
  tracking = on;
  for (pkt_pool_record* p = registry_head; p; p = p->next) {
    if (p->tracked) {
      static_cast<live_set*>(p->tracked)->live.clear();
      static_cast<live_set*>(p->tracked)->freed.clear();
    }
    p->double_frees = 0;
  }
}

long pkt_pool_double_frees() {
  long n = 0;
  for (pkt_pool_record* p = registry_head; p; p = p->next) n += p->double_frees;
  return n;
}
