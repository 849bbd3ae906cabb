/*
 * Serves fixed-size elements from named pools whose free elements are chained through their own
 * memory. kez_engine_pool binds a pool to its element size, after which allocation and freeing go
 * through the thread's cache if there is one, otherwise to the shared free list under the pool's
 * lock. An empty free list is refilled by a block cut from a larger slab. Releasing a pool returns
 * its slabs at once and leaves every pointer to its elements dangling, while the pool itself can
 * be used again.
 */
#include "engine/core/named_pool.hpp"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/model_state.hpp"
#include "engine/core/pool_links.hpp"
#include "engine/core/pool_thread_cache.hpp"
#include "engine/core/system_memory.hpp"

namespace {

// The engine pools in registration order; the registry lists them the other way round.
constexpr const char* engine_pool_names[] = {
    "MCX_Lin_Node", "MCX_Lin_List", "kez_box", "fm_toolpath", "fm_position", "fm_grid", "kez_lead",
    "PVERTEX", "FM_FACE", "kez_unit_vector", "kez_transf", "Hit", "kez_hit", "PEDGE2", "fm_straight",
    "toolpath_seg", "cutter_location", "kez_cutter_tip", "kez_wire", "kez_profile", "method_var",
    "fm_cell", "PFACET", "kez_rough_mthd_var", "kez_fillet", "fm_ray", "PEDGE", "kez_matrix",
    "kez_vector", "driver", "tool", "ball", "kez_coords", "edge_dir", "kez_inter", "w_drive",
    "kez_stack_level", "kez_stack", "kez_profile_tree", "parallel_stroke", "spiral_stroke",
    "arb_stroke", "radial_stroke", "radial_stroke2", "flat", "fillet", "taper", "kez_contact_pt",
    "kez_spiral_toolpath_region", "kez_toolpath_region", "kez_zigzag_toolpath_region",
    "kez_key_point", "kez_drill_point", "kez_z_toolpath_group", "kez_z_level_first_toolpath_group",
    "kez_z_depth_first_toolpath_group", "kez_toolpath_wrapper", "model_boundary_info",
    "sharp_change_element", "bound_elem", "face_boundary", "sharp_change_boundary",
    "remachining_boundary", "kez_z_toolpath_node", "kez_z_level_first_toolpath_node",
    "kez_z_depth_first_toolpath_node", "kez_z_depth_first_pocket_toolpath_node",
    "kez_z_depth_first_island_toolpath_node", "cluster"};
constexpr int engine_pool_count = sizeof(engine_pool_names) / sizeof(engine_pool_names[0]);
// Adding or removing a name stops the build until this number is changed too.
static_assert(engine_pool_count == 69);

// Names and handles share an index. Size 0 marks a pool as not yet bound to a record type.
struct engine_pools {
  named_pool_registry registry;
  named_pool handles[engine_pool_count];
  engine_pools() {
    for (int k = 0; k < engine_pool_count; ++k)
      named_pool_register(registry, handles[k], engine_pool_names[k], 0);
  }
};

engine_pools& engine() {
  // Built on first use, so static objects elsewhere can allocate during their own start-up
  // whatever the initialization order.
  static engine_pools pools;
  return pools;
}

std::uint32_t free_all_generation = 0;
std::atomic<int> registered_pools{0};

// The link occupies the first bytes of a free element, so an element must be at least as large as
// a pointer. memcpy avoids treating raw memory as a live pointer object.
void* next_of(void* element) {
  void* next;
  std::memcpy(&next, element, sizeof next);
  return next;
}

void set_next(void* element, void* next) { std::memcpy(element, &next, sizeof next); }

// The serial sits in the last four bytes of the block's span, behind the elements, where add_block
// put it.
std::int32_t block_serial(const char* block, int element_size) {
  std::int32_t serial;
  std::memcpy(&serial, block + kez_pool_block_span(element_size) - sizeof serial, sizeof serial);
  return serial;
}

// Blocks come from the system in slabs of several, so that a pool that grows by many blocks asks the
// system seldom: each request can grow the heap, and while it does every thread's page faults
// wait. The slabs grow with the pool, so a pool of a few records keeps to a block or two.
constexpr int most_slab_blocks = 32;

// Slab sizes run 1, 2, 4, 8, 16, 32 and then stay at 32 blocks, so the first seven blocks cost
// three system requests. starts_slab is set for the block whose address is the slab's own, the
// only address that can be given back to the system.
char* next_block_memory(named_pool_record& pool, bool& starts_slab) {
  const std::size_t span = kez_pool_block_span(pool.element_size);
  starts_slab = pool.slab_blocks_left == 0;
  if (starts_slab) {
    const int blocks = pool.next_slab_blocks;
    pool.slab_next = static_cast<char*>(kez_system_alloc_aligned(kez_pool_block_alignment, span * blocks));
    pool.slab_blocks_left = blocks;
    pool.next_slab_blocks = std::min(2 * blocks, most_slab_blocks);
  }
  char* memory = pool.slab_next;
  pool.slab_next += span;
  --pool.slab_blocks_left;
  return memory;
}

// Cuts a fresh block into n elements chained in address order and makes it the free list.
void add_block(named_pool_record& pool) {
  const int size = pool.element_size;
  const int n = named_pool_elements_per_block(size);
  const std::size_t span = kez_pool_block_span(size);
  bool starts_slab = false;
  char* memory = next_block_memory(pool, starts_slab);
  const std::int32_t serial = pool.block_total++;
  std::memcpy(memory + span - sizeof serial, &serial, sizeof serial);
  // With size 24 the elements start at 0, 24, 48 and so on, each linking to the next and the last
  // to null.
  for (int k = 0; k < n; ++k) set_next(memory + k * size, k + 1 < n ? memory + (k + 1) * size : nullptr);
  // Poisoning must follow the linking, which writes into the same bytes.
  KEZ_POISON(memory, static_cast<std::size_t>(n) * size);
  auto* node = static_cast<named_pool_block*>(kez_system_alloc(sizeof(named_pool_block)));
  node->memory = memory;
  node->starts_slab = starts_slab;
  // Blocks are pushed at the front; named_pool_release depends on this newest-first order.
  node->next = pool.blocks;
  pool.blocks = node;
  pool.free_list = memory;
}

}  // namespace

void named_pool_register(named_pool_registry& registry, named_pool& handle, const char* name,
                         int element_size) {
  // Placement new constructs the members that plain assignment cannot start, such as the mutex.
  auto* pool = new (kez_system_alloc(sizeof(named_pool_record))) named_pool_record;
  pool->blocks = nullptr;
  pool->name = name;
  pool->element_size = element_size;
  pool->free_list = nullptr;
  pool->block_total = 0;
  pool->slab_next = nullptr;
  pool->slab_blocks_left = 0;
  pool->next_slab_blocks = 1;
  // The counter spans all registries, so no two pools get the same index.
  pool->cache_index = registered_pools.fetch_add(1);
  pool->releases.store(0);
  pool->next = registry.newest;
  registry.newest = pool;
  handle.record = pool;
}

int named_pool_elements_per_block(int element_size) { return kez_pool_elements_per_block(element_size); }

void* named_pool_alloc(named_pool& handle) {
  named_pool_record& pool = *handle.record;
  if (pool.element_size <= 0) kez_fatal("engine: allocation from a pool that has no element size");
  if (named_pool_thread_cache* cache = named_pool_thread_cache::current()) return cache->take(pool);
  const std::lock_guard<std::mutex> held(pool.lock);
  if (pool.free_list == nullptr) add_block(pool);
  void* element = pool.free_list;
  // The element must be readable before next_of fetches its link.
  KEZ_UNPOISON(element, static_cast<std::size_t>(pool.element_size));
  pool.free_list = next_of(element);
  return element;
}

void named_pool_free(named_pool& handle, void* element) {
  if (element == nullptr) return;
  named_pool_record& pool = *handle.record;
  if (named_pool_thread_cache* cache = named_pool_thread_cache::current()) return cache->give(pool, element);
  const std::lock_guard<std::mutex> held(pool.lock);
  // The link overwrites the start of the freed record, so nothing in it may be read after this
  // call.
  set_next(element, pool.free_list);
  pool.free_list = element;
  KEZ_POISON(element, static_cast<std::size_t>(pool.element_size));
}

// Detaches up to `wanted` elements under one lock. From a, b, c, d with wanted 3, the caller gets
// a to c, c's link is cut and d heads the free list. A shorter list gives fewer, since no second
// block is added, but at least one element is returned.
void* named_pool_take_run(named_pool_record& pool, int wanted, int& taken) {
  const std::lock_guard<std::mutex> held(pool.lock);
  if (pool.free_list == nullptr) add_block(pool);
  void* first = pool.free_list;
  void* last = first;
  taken = 1;
  for (void* next; taken < wanted && (next = pool_next_free(last, pool.element_size)) != nullptr; ++taken)
    last = next;
  pool.free_list = pool_next_free(last, pool.element_size);
  pool_link_free(last, nullptr, pool.element_size);
  return first;
}

// The run must already be linked from first to last; only the last link is rewritten, so the time
// under the lock does not grow with its length.
void named_pool_put_run(named_pool_record& pool, void* first, void* last) {
  const std::lock_guard<std::mutex> held(pool.lock);
  pool_link_free(last, pool.free_list, pool.element_size);
  pool.free_list = first;
}

// No lock is taken, so no other thread may use the pool meanwhile.
void named_pool_release(named_pool& handle) {
  named_pool_record& pool = *handle.record;
  const std::size_t block_bytes =
      static_cast<std::size_t>(named_pool_elements_per_block(pool.element_size)) * pool.element_size;
  pool.free_list = nullptr;
  for (named_pool_block* node = pool.blocks; node != nullptr;) {
    named_pool_block* next = node->next;
    // The whole block is made accessible before its memory goes back, as free elements in it may
    // still be poisoned.
    KEZ_UNPOISON(node->memory, block_bytes);
    // Newest first: a slab's other blocks come before the one that starts it.
    if (node->starts_slab) kez_system_free(node->memory);
    kez_system_free(node);
    node = next;
  }
  // Resetting the counters makes the next block serial 0 again and slab growth restart at one
  // block.
  pool.blocks = nullptr;
  pool.block_total = 0;
  pool.slab_next = nullptr;
  pool.slab_blocks_left = 0;
  pool.next_slab_blocks = 1;
  pool.releases.fetch_add(1);
}

// Clearing the low address bits finds the start of the block, which works because slabs are
// aligned. With 100 elements per block, the element at place 5 of block 2 has slot 205. The
// element must come from this pool.
int named_pool_slot(const named_pool& handle, const void* element) {
  const int size = handle.record->element_size;
  const auto address = reinterpret_cast<std::uintptr_t>(element);
  // Blocks of more than one alignment unit hold one element, which starts the block.
  const char* block = reinterpret_cast<const char*>(address & ~(std::uintptr_t{kez_pool_block_alignment} - 1));
  const auto place = static_cast<int>((address - reinterpret_cast<std::uintptr_t>(block)) / size);
  return block_serial(block, size) * named_pool_elements_per_block(size) + place;
}

int named_pool_slot_count(const named_pool& handle) {
  return handle.record->block_total * named_pool_elements_per_block(handle.record->element_size);
}

int named_pool_block_count(const named_pool& handle) {
  int count = 0;
  for (const named_pool_block* node = handle.record->blocks; node != nullptr; node = node->next) ++count;
  return count;
}

// Counts the shared list and the calling thread's cache; elements held by other threads' caches
// are left out. The list is walked without the lock, so the pool must be idle.
int named_pool_free_count(const named_pool& handle) {
  const named_pool_record& pool = *handle.record;
  int count = 0;
  for (void* element = pool.free_list; element != nullptr; element = pool_next_free(element, pool.element_size))
    ++count;
  if (const named_pool_thread_cache* cache = named_pool_thread_cache::current()) count += cache->held(pool);
  return count;
}

named_pool_registry& kez_engine_pool_registry() { return engine().registry; }

named_pool& kez_engine_pool(const char* name, int element_size) {
  engine_pools& pools = engine();
  for (int k = 0; k < engine_pool_count; ++k) {
    if (std::strcmp(engine_pool_names[k], name) != 0) continue;
    named_pool_record& pool = *pools.handles[k].record;
    // The first caller fixes the size, and later callers must ask for the same one.
    if (pool.element_size == 0) pool.element_size = element_size;
    if (pool.element_size != element_size) kez_fatal("engine: pool bound to two element sizes");
    return pools.handles[k];
  }
  kez_fatal("engine: record type without an engine pool");
}

void* kez_pool_new(named_pool& handle, std::size_t requested) {
  // A type derived from a pooled record can be larger than the element and would overrun its
  // neighbour; a smaller request is accepted.
  if (requested > static_cast<std::size_t>(handle.record->element_size))
    kez_fatal("engine: record bigger than its pool element");
  return named_pool_alloc(handle);
}

void kez_free_all_pools() {
  // The pool records and their sizes survive, so handles obtained earlier keep working.
  for (named_pool_record* pool = engine().registry.newest; pool != nullptr; pool = pool->next) {
    named_pool handle{pool};
    named_pool_release(handle);
  }
  kez_current_grid = nullptr;
  drop_model_vertex_list();
  // Counted last, once the pools are empty and the model pointers are reset.
  ++free_all_generation;
}

// A caller that stored an earlier value can tell by comparing whether its pool pointers predate a
// free-all.
std::uint32_t kez_pool_generation() { return free_all_generation; }
