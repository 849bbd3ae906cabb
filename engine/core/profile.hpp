#pragma once
// A profile: a wire with the nesting and bookkeeping data of roughing, waterline and rest
// machining. The container, children, entries and source are not owned; the point list and the
// sub-profiles are.
#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/wire.hpp"

class kez_profile : public kez_wire {
 public:
  kez_profile* container = nullptr;      // the profile that contains this one
  MCX_Lin_List* children = nullptr;      // kez_profile*, made on first add_child
  int side = 0;                          // 1 outer contour (material inside), 0 island
  double attributes[3] = {0.0, 0.0, 0.0};
  MCX_Lin_List* entries = nullptr;       // drill points or profile copies, made on first add
  MCX_Lin_List* points = nullptr;        // owned fm_position records
  MCX_Lin_List* sub_profiles = nullptr;  // owned kez_profile records
  kez_profile* source = nullptr;         // the profile this one was derived from
  int child_count = 0;
  int processed = 0;
  int extra = 0;                         // an additional piece of a tool offset
  kez_profile* pass_parent = nullptr;    // waterline: the pass of the level above that claimed it
  int mark = 0;                          // excluded and entered marks of the roughing code

  kez_profile() = default;
  // A copy of the source's points (nodes, cached box, oriented and range flags); the profile's
  // own fields are those of a new profile.
  explicit kez_profile(const kez_wire& source_wire) : kez_wire(source_wire) {}
  kez_profile(const kez_profile& source_profile) : kez_wire(source_profile) {}
  kez_profile& operator=(const kez_profile&) = delete;

  ~kez_profile() override;
  // While the profile is empty the nesting links are dropped first, then the wire's operation.
  void add_segment_nodes(const kez_coords& a, const kez_coords& b) override;
  void add_segment(const fm_position& a, const fm_position& b) override;
  void add_segment_gap_nodes(const kez_coords& a, const kez_coords& b) override;
  void add_segment_gap(const fm_position& a, const fm_position& b) override;

  // A new profile of this one's points with its container, processed and extra flags, and plain
  // copies of the sub-profiles' points as its own sub-profiles.
  kez_profile* clone() const;
  // Empties the profile's own data: frees the lists (children and entries kept), the positions
  // and the sub-profiles; container, source, child count and both flags 0.
  void release();

  void add_child(kez_profile* p);
  void clear_children();
  void add_entry(void* item);
  // Nothing when the item is not there; the list is freed when it becomes empty.
  void remove_entry(void* item);
  void add_sub_profile(kez_profile* p);
  // Nothing for an index outside the list.
  void delete_sub_profile(int i);
  int sub_profile_count() const { return sub_profiles != nullptr ? sub_profiles->count : 0; }
  kez_profile* sub_profile_at(int i) const {
    return sub_profiles != nullptr ? static_cast<kez_profile*>(lin_item_at(sub_profiles, i)) : nullptr;
  }

  // Set operations on two profiles (profile_set_ops.cpp). The overlay changes both inputs.
  //
  // kez_wire::unite of this and other; the profiles it appended take this profile's side and
  // attributes. 1 when it appended something.
  int unite_into(kez_profile& other, MCX_Lin_List* list, int flag);
  // kez_wire::common_area likewise; 0 when it gives nothing.
  int common_area_into(kez_profile& other, MCX_Lin_List* list);
  // In a list sorted by box area (largest first) that holds this profile: the nearest earlier
  // profile whose box overlaps this one's and that holds this profile's first node off its outline
  // (the first node when every node lies on it); null when none.
  void find_container(MCX_Lin_List* list, kez_profile** out);
  // The boundary parts of b minus a that run along a, appended to list (open profiles). *code 0:
  // nothing of b remains (the same, or b inside a); 1: a lies inside b (no part); 2: parts found.
  static void split_profile_by_profile(kez_profile& a, kez_profile& b, MCX_Lin_List* list, std::int16_t* code);

  KEZ_POOLED(kez_profile)

 private:
  void drop_links_when_empty();
};
