#pragma once
// The offset library's registry of named fixed-size pools.
//
// Same rules as the engine's pools (2040-byte blocks cut into 2040 / size elements on a free
// list, last freed first out), but a registry of its own with no free-all: the blocks stay
// allocated for the life of the process and only their elements circulate.  Each pool also
// keeps a live count, and can be asked to track its handed-out elements so that tests see a
// record freed twice (such a free is counted and otherwise ignored).
#include <cstddef>

struct pkt_pool_block {
  void* memory;
  pkt_pool_block* next;
};

struct pkt_pool_record {
  pkt_pool_block* blocks = nullptr;
  const char* name = nullptr;
  int element_size = 0;
  void* free_list = nullptr;
  pkt_pool_record* next = nullptr;
  long live = 0;          // elements handed out and not yet freed
  long double_frees = 0;  // frees of elements not handed out (only while tracking)
  void* tracked = nullptr;  // set of live elements while tracking is on
};

// Registers a pool in the library's registry; the record is never freed.
pkt_pool_record* pkt_pool_register(const char* name, int element_size);
void* named_pool_alloc(pkt_pool_record* pool);
void named_pool_free(pkt_pool_record* pool, void* element);

// Registry walk and test helpers.
pkt_pool_record* pkt_pool_first();
pkt_pool_record* pkt_pool_find(const char* name);
long pkt_pool_live(const char* name);
// Tracking makes every pool remember its live elements; a free of an element that is not
// live is counted in double_frees and not put on the free list.
void pkt_pool_set_tracking(bool on);
long pkt_pool_double_frees();

// Gives a record type class-specific new/delete through its pool.  The pool is a
// function-local static, so it exists before any static object that allocates from it.
#define PKT_POOLED(Type)                                   \
  static pkt_pool_record* pool();                          \
  static void* operator new(std::size_t) { return named_pool_alloc(pool()); } \
  static void operator delete(void* p) { named_pool_free(pool(), p); }

#define PKT_POOL_DEFINE(Type)                                        \
  pkt_pool_record* Type::pool() {                                    \
    static pkt_pool_record* p = pkt_pool_register(#Type, sizeof(Type)); \
    return p;                                                        \
  }                                                                  \
  static const bool Type##_pool_registered = (Type::pool(), true);
