/*
 * Pins down how a named pool cuts blocks into fixed-size elements, reuses freed ones and starts
 * over after a release, then checks the same rules through the engine's own pooled records. The
 * first tests each build a local_pool, so their block and free counts start from zero and can be
 * compared exactly. The EnginePools tests work on process-wide state instead: the registry, the
 * pool behind fm_position and globals such as kez_current_grid. The death tests expect the process
 * to end with a given message, and those that depend on AddressSanitizer are compiled only when it
 * is on.
 */
#include "engine/core/named_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/model_state.hpp"
#include "engine/core/position.hpp"
#include "engine/core/system_memory.hpp"
#include "engine/core/tests/support/local_pool.hpp"
#include "engine/core/tests/support/parameter_guard.hpp"

namespace {

TEST(NamedPool, BlockHoldsWholeElementsOfItsSize) {
  struct size_case {
    int element_size;
    int per_block;
  };
  // A block offers 2040 bytes to elements, rounded down to whole ones: 2040 / 12 = 170, and 2040 /
  // 72 = 28 with 24 bytes left over. From 2040 bytes upwards a block holds a single element,
  // however large.
  const size_case cases[] = {{8, 255}, {12, 170}, {24, 85}, {72, 28}, {2040, 1}, {2041, 1}, {5000, 1}};
  for (const auto& c : cases) {
    local_pool pool(c.element_size);
    EXPECT_EQ(named_pool_elements_per_block(c.element_size), c.per_block) << c.element_size;
    std::vector<char*> taken;
    for (int k = 0; k < c.per_block; ++k) taken.push_back(static_cast<char*>(named_pool_alloc(pool.handle)));
    // Exactly per_block allocations fit in the first block and use it up, so a capacity that is
    // off by one in either direction shows here or at the next allocation.
    EXPECT_EQ(named_pool_block_count(pool.handle), 1) << c.element_size;
    EXPECT_EQ(named_pool_free_count(pool.handle), 0);
    // Elements of one block are consecutive and never overlap; the block is n x size bytes.
    for (int k = 1; k < c.per_block; ++k) EXPECT_EQ(taken[k] - taken[k - 1], c.element_size);
    // Writes the last element to its final byte, where a block allocated too small would be
    // overrun.
    std::memset(taken.back(), 0x5a, static_cast<std::size_t>(c.element_size));
    named_pool_alloc(pool.handle);
    EXPECT_EQ(named_pool_block_count(pool.handle), 2) << c.element_size;
  }
}

TEST(NamedPool, FreedElementsComeBackLastFreedFirst) {
  local_pool pool(12);
  std::vector<void*> first_block;
  // 170 elements of 12 bytes fill one block, so the allocation after this loop has to open the
  // second.
  for (int k = 0; k < 170; ++k) first_block.push_back(named_pool_alloc(pool.handle));
  void* second_block_first = named_pool_alloc(pool.handle);
  ASSERT_EQ(named_pool_block_count(pool.handle), 2);

  // The free list is a stack shared by all blocks: after freeing 3 and then 7, element 7 comes
  // back first, and both are used up before the untouched part of the second block.
  named_pool_free(pool.handle, first_block[3]);
  named_pool_free(pool.handle, first_block[7]);
  EXPECT_EQ(named_pool_alloc(pool.handle), first_block[7]);
  EXPECT_EQ(named_pool_alloc(pool.handle), first_block[3]);
  // Then the rest of the second block, in address order.
  EXPECT_EQ(static_cast<char*>(named_pool_alloc(pool.handle)), static_cast<char*>(second_block_first) + 12);

  void* again = named_pool_alloc(pool.handle);
  named_pool_free(pool.handle, again);
  EXPECT_EQ(named_pool_alloc(pool.handle), again);
}

// A free element stores the link to the next free one in its own first word. Allocation does not
// clear that word, so a new holder finds the old link there until it writes over it.
TEST(NamedPool, ElementHandedOutKeepsItsFreeListLink) {
  local_pool pool(16);
  void* a = named_pool_alloc(pool.handle);
  void* b = named_pool_alloc(pool.handle);
  named_pool_free(pool.handle, b);
  named_pool_free(pool.handle, a);  // a's first word now links to b
  void* again = named_pool_alloc(pool.handle);
  ASSERT_EQ(again, a);
  void* link;
  std::memcpy(&link, again, sizeof link);
  EXPECT_EQ(link, b);
}

TEST(NamedPool, ReleasedPoolKeepsWorking) {
  local_pool pool(40);
  // At 40 bytes a block holds 51 elements, so 120 of them take three blocks: 51, 51 and 18.
  for (int k = 0; k < 120; ++k) named_pool_alloc(pool.handle);
  EXPECT_EQ(named_pool_block_count(pool.handle), 3);
  named_pool_release(pool.handle);
  EXPECT_EQ(named_pool_block_count(pool.handle), 0);
  EXPECT_EQ(named_pool_free_count(pool.handle), 0);
  // Release drops the blocks but not the record that describes the pool, so the same handle can
  // allocate again without being set up anew.
  EXPECT_STREQ(pool.handle.record->name, "local");
  EXPECT_EQ(pool.handle.record->element_size, 40);
  EXPECT_NE(named_pool_alloc(pool.handle), nullptr);
  EXPECT_EQ(named_pool_block_count(pool.handle), 1);
}

// Blocks come from the system several at a time; each keeps its alignment, its serial and its
// elements' slots, whatever run of blocks it was cut from, and a release starts over.
TEST(NamedPool, ManyBlocksKeepTheirAlignmentSerialsAndSlots) {
  // These sizes give 85, 1 and 1 elements per block, which covers shared blocks, a block filled
  // exactly by one element, and an element larger than the usual block.
  for (const int element_size : {24, 2040, 5000}) {
    SCOPED_TRACE(element_size);
    local_pool pool(element_size);
    const int per_block = named_pool_elements_per_block(element_size);
    const int total = 100 * per_block;
    // The second round repeats every check after a release, when serials and slots must count from
    // zero again.
    for (int round = 0; round < 2; ++round) {
      std::vector<char*> taken;
      for (int k = 0; k < total; ++k) taken.push_back(static_cast<char*>(named_pool_alloc(pool.handle)));
      EXPECT_EQ(named_pool_block_count(pool.handle), 100);
      EXPECT_EQ(named_pool_slot_count(pool.handle), total);
      for (int k = 0; k < total; ++k) {
        // Slots follow the order of allocation across blocks. With 85 elements per block, k = 85
        // is the first element of the second block and must have slot 85.
        ASSERT_EQ(named_pool_slot(pool.handle, taken[k]), k);
        if (k % per_block == 0) {
          EXPECT_EQ(reinterpret_cast<std::uintptr_t>(taken[k]) % kez_pool_block_alignment, 0u);
        }
      }
      // Every element is whole: writing all of each leaves the others as they were.
      for (int k = 0; k < total; ++k) std::memset(taken[k], k & 0xff, static_cast<std::size_t>(element_size));
      // Neighbouring elements carry different fill bytes, so an overlap would change the first or
      // last byte of one of them.
      for (int k = 0; k < total; ++k) {
        ASSERT_EQ(static_cast<unsigned char>(taken[k][0]), k & 0xff);
        ASSERT_EQ(static_cast<unsigned char>(taken[k][element_size - 1]), k & 0xff);
      }
      named_pool_release(pool.handle);
      EXPECT_EQ(named_pool_block_count(pool.handle), 0);
      EXPECT_EQ(named_pool_slot_count(pool.handle), 0);
    }
  }
}

TEST(NamedPool, ElementSizeHoldsAPointerAndKeepsAlignment) {
  struct one_byte { char c; };
  struct aligned_12 { alignas(4) char c[12]; };
  struct aligned_40 { double d[5]; };
  // One byte is raised to 8 to make room for the free-list link. The 12-byte type stays at 12, so
  // consecutive elements of it are only 4-byte aligned.
  EXPECT_EQ(kez_pool_element_size<one_byte>(), 8);
  EXPECT_EQ(kez_pool_element_size<aligned_12>(), 12);
  EXPECT_EQ(kez_pool_element_size<aligned_40>(), 40);
}

TEST(EnginePools, RegistryListsAll69NewestFirst) {
  std::vector<std::string> names;
  // New pools are put at the head of the list, so index 68 is the pool registered first and the
  // front is the latest.
  for (named_pool_record* p = kez_engine_pool_registry().newest; p != nullptr; p = p->next) names.push_back(p->name);
  ASSERT_EQ(names.size(), 69u);
  EXPECT_EQ(names.front(), "cluster");
  EXPECT_EQ(names[1], "kez_z_depth_first_island_toolpath_node");
  EXPECT_EQ(names[68], "MCX_Lin_Node");
  EXPECT_EQ(names[67], "MCX_Lin_List");
  // Registered although nothing allocates from them.
  for (const char* unused : {"kez_unit_vector", "kez_transf", "fm_cell", "kez_fillet", "fm_ray", "kez_matrix",
                             "kez_vector", "model_boundary_info", "sharp_change_boundary", "remachining_boundary"})
    EXPECT_NE(std::find(names.begin(), names.end(), unused), names.end()) << unused;
}

TEST(EnginePools, RecordsComeFromThePoolOfTheirType) {
  auto* p = new fm_position(1.0, 2.0, 3.0);
  named_pool& pool = fm_position::pool();
  EXPECT_STREQ(pool.record->name, "fm_position");
  EXPECT_EQ(pool.record->element_size, 24);
  delete p;
  auto* q = new fm_position(4.0, 5.0, 6.0);
  // Holds only while nothing else allocates an fm_position between the delete and this new.
  EXPECT_EQ(q, p);  // last freed, first reused
  EXPECT_EQ(q->z, 6.0);
  delete q;
}

TEST(EnginePools, FreeAllEmptiesEveryPoolAndKeepsParameters) {
  engine_parameters_guard parameters;
  kez_param_set_double(&kez_params().step_over, 3.25);
  auto* list = new MCX_Lin_List();
  int items[3];
  for (int& item : items) lin_append(list, &item);
  // No pointer to this record is kept: the free-all has to take back elements that were never
  // deleted.
  new fm_position(1.0, 1.0, 1.0);
  // Any non-null address will do here, since the grid is never dereferenced, only compared with
  // null after the free-all.
  kez_current_grid = reinterpret_cast<fm_grid*>(list);
  drop_model_vertex_list();
  model_vertex_list = new kez_vertex_list();
  const std::uint32_t generation = kez_pool_generation();

  kez_free_all_pools();

  for (named_pool_record* p = kez_engine_pool_registry().newest; p != nullptr; p = p->next) {
    named_pool handle{p};
    EXPECT_EQ(named_pool_block_count(handle), 0) << p->name;
    EXPECT_EQ(named_pool_free_count(handle), 0) << p->name;
  }
  // Globals that point into pool memory must be reset together with the blocks, or they would
  // dangle.
  EXPECT_EQ(kez_current_grid, nullptr);
  EXPECT_EQ(model_vertex_list, nullptr);
  // Each free-all moves the generation on by one.
  EXPECT_EQ(kez_pool_generation(), generation + 1);
  EXPECT_EQ(kez_param_get_double(kez_params().step_over), 3.25);

  auto* fresh = new fm_position(7.0, 8.0, 9.0);
  EXPECT_EQ(named_pool_block_count(fm_position::pool()), 1);
  delete fresh;
}

// A type derived from a pooled record without a pool of its own asks for more than the element.
struct longer_position : fm_position {
  // Brings the record to 32 bytes, while the pool inherited from fm_position hands out 24.
  double extra = 0.0;
};

TEST(EnginePoolsDeathTest, RecordBiggerThanItsElementEndsTheProcess) {
  EXPECT_DEATH({ delete new longer_position(); }, "bigger than its pool element");
}

#if defined(__SANITIZE_ADDRESS__)
// Deleting returns the element to its pool but leaves the block allocated, so the report is about
// poisoned memory rather than freed heap. The volatile read keeps the compiler from dropping the
// access.
TEST(EnginePoolsDeathTest, UseOfAFreedRecordIsCaught) {
  EXPECT_DEATH(
      {
        auto* p = new fm_position(1.0, 2.0, 3.0);
        delete p;
        volatile double z = p->z;
        (void)z;
      },
      "use-after-poison");
}

// Here the block itself has gone back to the system, hence the different message.
TEST(EnginePoolsDeathTest, UseOfAReleasedBlockIsCaught) {
  EXPECT_DEATH(
      {
        local_pool pool(24);
        auto* p = static_cast<volatile double*>(named_pool_alloc(pool.handle));
        named_pool_release(pool.handle);
        volatile double z = p[2];
        (void)z;
      },
      "heap-use-after-free");
}

// Ten blocks' worth is 850 elements, enough for blocks to be obtained several at a time; memory
// from such a run must also be given back on release.
TEST(EnginePoolsDeathTest, UseOfAReleasedBlockCutWithOthersIsCaught) {
  EXPECT_DEATH(
      {
        local_pool pool(24);
        volatile double* p = nullptr;
        for (int k = 0; k < 10 * named_pool_elements_per_block(24); ++k)
          p = static_cast<volatile double*>(named_pool_alloc(pool.handle));
        named_pool_release(pool.handle);
        volatile double z = p[2];
        (void)z;
      },
      "heap-use-after-free");
}
#endif

}  // namespace
