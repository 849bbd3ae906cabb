#pragma once
// Named fixed-size pools. Every engine record type takes its memory from a pool of its own that
// hands out elements of one size from 2040-byte blocks, reuses freed elements last-freed first, and
// gives its blocks back to the system only all at once (kez_free_all_pools). Taking and freeing
// elements may run on several threads at once; releasing a pool may not. A thread that takes and
// frees many elements while others do too keeps a cache of free elements of its own
// (named_pool_thread_cache), so that the threads seldom meet at a pool's lock.
//
// While an element is free its first word links the free list; nothing else of it is touched and
// an element handed out is not cleared. Under AddressSanitizer free elements are poisoned, so a
// use after free of a pooled record is reported although the memory stays in the pool.
//
// Every element has a slot number, its place among all the elements of its pool's blocks: the
// blocks are aligned to their size and carry their serial number at their end, so the slot
// follows from the element's address. Scratch marks that several threads keep apart for the
// same records live in arrays of their own indexed by it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

inline constexpr int kez_pool_block_bytes = 2040;
// Blocks start at multiples of this, and a block's serial number is its last four bytes.
inline constexpr std::size_t kez_pool_block_alignment = 2048;

struct named_pool_block {
  void* memory;
  named_pool_block* next;
  bool starts_slab;  // the block's memory is the start of the run of blocks allocated with it
};

struct named_pool_record {
  named_pool_block* blocks;  // newest first
  const char* name;          // the literal, not copied
  int element_size;          // bytes; 0 until the record type binds the pool
  void* free_list;
  named_pool_record* next;   // next pool of the same registry
  int block_total;           // blocks made since the last release: the next block's serial
  char* slab_next;           // the next block of the newest slab, blocks_left of them
  int slab_blocks_left;
  int next_slab_blocks;      // 1, 2, 4 ... 32 since the last release
  std::mutex lock;           // allocation and freeing, from any thread
  int cache_index;           // the pool's place in every thread cache, unique in the process
  std::atomic<std::uint32_t> releases;  // counts the releases: cached elements of an earlier one are gone
};

// The handle: one word, the pool's record.
struct named_pool {
  named_pool_record* record = nullptr;
};

// A chain of pools, newest first.
struct named_pool_registry {
  named_pool_record* newest = nullptr;
};

// Makes an empty pool named `name` (a literal) with elements of `element_size` bytes, puts it in
// front of `registry` and stores it in `handle`.
void named_pool_register(named_pool_registry& registry, named_pool& handle, const char* name,
                         int element_size);

// Takes one element. Never null: a block is n = max(1, 2040 / size) elements.
void* named_pool_alloc(named_pool& handle);

// Puts `element` in front of its pool's free list. Neither ownership nor double free is checked.
void named_pool_free(named_pool& handle, void* element);

// Gives every block of one pool back to the system. The pool keeps name, size and registry link
// and goes on working.
void named_pool_release(named_pool& handle);

// For the thread caches: takes up to `wanted` elements off the pool's free list (a new block when
// the list is empty) as a chain that ends in null, and sets `taken`; and puts a chain from
// `first` to `last` in front of the list. Both under the pool's lock.
void* named_pool_take_run(named_pool_record& pool, int wanted, int& taken);
void named_pool_put_run(named_pool_record& pool, void* first, void* last);

// The slot number of an element the pool handed out: serial of its block x elements per block +
// its place in the block. Slots run from 0 to named_pool_slot_count - 1 and stay while the block
// does; a slot is the element's whoever holds it.
int named_pool_slot(const named_pool& handle, const void* element);
int named_pool_slot_count(const named_pool& handle);

// Inspection, for tests and statistics. The free count is the pool's free list and the calling
// thread's cache; what other threads' caches hold counts once they give it back (when they end).
int named_pool_block_count(const named_pool& handle);
int named_pool_free_count(const named_pool& handle);
int named_pool_elements_per_block(int element_size);

// The engine registry with its 69 pools, registered together on first use so that the registry
// order (newest first) never depends on the order of static initialisation.
named_pool_registry& kez_engine_pool_registry();

// The handle of the engine pool `name`, bound to records of `element_size` bytes on its first
// call. Ends the process for a name the engine does not register or a size that differs from an
// earlier binding.
named_pool& kez_engine_pool(const char* name, int element_size);

// Releases every block of every engine pool, newest first, forgets kez_current_grid and frees
// model_vertex_list, which point into pool memory. Parameters and their values stay.
void kez_free_all_pools();

// Counts the free-alls so far. A record made once and kept process-wide compares this with the
// value it was made under and makes itself again after a free-all.
std::uint32_t kez_pool_generation();

// Element size of type T: at least one pointer, keeping T's alignment.
template <class T>
constexpr int kez_pool_element_size() {
  std::size_t size = sizeof(T) < sizeof(void*) ? sizeof(void*) : sizeof(T);
  std::size_t align = alignof(T);
  return static_cast<int>((size + align - 1) / align * align);
}

constexpr int kez_pool_elements_per_block(int element_size) {
  return element_size <= 0 || element_size > kez_pool_block_bytes ? 1 : kez_pool_block_bytes / element_size;
}

// A block's bytes: its elements and its serial, rounded up to the block alignment.
constexpr std::size_t kez_pool_block_span(int element_size) {
  const std::size_t used = static_cast<std::size_t>(kez_pool_elements_per_block(element_size)) *
                           static_cast<std::size_t>(element_size > 0 ? element_size : 1);
  return (used + sizeof(std::int32_t) + kez_pool_block_alignment - 1) / kez_pool_block_alignment *
         kez_pool_block_alignment;
}

// named_pool_slot for a record of a pooled type T, its element size known at compile time.
template <class T>
int kez_pool_slot(const T* element) {
  constexpr int size = kez_pool_element_size<T>();
  constexpr std::size_t span = kez_pool_block_span(size);
  const auto address = reinterpret_cast<std::uintptr_t>(element);
  const std::uintptr_t block = address & ~(std::uintptr_t{kez_pool_block_alignment} - 1);
  std::int32_t serial;
  std::memcpy(&serial, reinterpret_cast<const char*>(block + span - sizeof serial), sizeof serial);
  return serial * kez_pool_elements_per_block(size) + static_cast<int>((address - block) / size);
}

// Allocation through a pool for a request of `requested` bytes; ends the process when the
// request is bigger than the pool's element (a derived type without a pool of its own).
void* kez_pool_new(named_pool& handle, std::size_t requested);

// Gives a record type T its engine pool: `new T` and `delete` go through the pool named "T".
// A type derived from a pooled type must use the macro again for a pool of its own.
#define KEZ_POOLED(T)                                                                          \
  static named_pool& pool() {                                                                  \
    static named_pool& handle = kez_engine_pool(#T, kez_pool_element_size<T>());               \
    return handle;                                                                             \
  }                                                                                            \
  static void* operator new(std::size_t requested) { return kez_pool_new(pool(), requested); } \
  static void operator delete(void* element, std::size_t) noexcept {                          \
    named_pool_free(pool(), element);                                                          \
  }                                                                                            \
  static void* operator new(std::size_t, void* place) noexcept { return place; }               \
  static void operator delete(void*, void*) noexcept {}
