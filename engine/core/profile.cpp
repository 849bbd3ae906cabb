/*
 * Ties a wire to related profiles and records through lists. Points and sub-profiles are owned and
 * deleted with the profile, while children and entries are only referred to, so just their lists
 * are destroyed. The methods that add segments clear leftover links of an empty wire, then hand
 * over to kez_wire.
 */
#include "engine/core/profile.hpp"

#include "engine/core/position.hpp"

kez_profile::~kez_profile() { release(); }

// Must run before the segment is added: afterwards head may no longer be null and the old links
// would stay.
void kez_profile::drop_links_when_empty() {
  if (head != nullptr) return;
  container = nullptr;
  // Dropping the pointer alone would lose the list and leave the count behind for a later
  // clear_children.
  lin_destroy(children);
  children = nullptr;
  child_count = 0;
}

void kez_profile::add_segment_nodes(const kez_coords& a, const kez_coords& b) {
  drop_links_when_empty();
  kez_wire::add_segment_nodes(a, b);
}

void kez_profile::add_segment(const fm_position& a, const fm_position& b) {
  drop_links_when_empty();
  kez_wire::add_segment(a, b);
}

void kez_profile::add_segment_gap_nodes(const kez_coords& a, const kez_coords& b) {
  drop_links_when_empty();
  kez_wire::add_segment_gap_nodes(a, b);
}

void kez_profile::add_segment_gap(const fm_position& a, const fm_position& b) {
  drop_links_when_empty();
  kez_wire::add_segment_gap(a, b);
}

kez_profile* kez_profile::clone() const {
  // Built from the wire part alone, so children, points, entries and source are not taken from
  // this profile.
  auto* copy = new kez_profile(static_cast<const kez_wire&>(*this));
  copy->container = container;
  copy->processed = processed;
  copy->extra = extra;
  for (int i = 0; i < sub_profile_count(); ++i) copy->add_sub_profile(new kez_profile(*sub_profile_at(i)));
  return copy;
}

// Leaves null pointers and zero counts, so the destructor can run it again after an earlier call.
void kez_profile::release() {
  lin_destroy(children);
  children = nullptr;
  if (points != nullptr) {
    for (int i = 0; i < points->count; ++i) delete static_cast<fm_position*>(lin_item_at(points, i));
    lin_destroy(points);
    points = nullptr;
  }
  lin_destroy(entries);
  entries = nullptr;
  if (sub_profiles != nullptr) {
    for (int i = 0; i < sub_profiles->count; ++i) delete static_cast<kez_profile*>(lin_item_at(sub_profiles, i));
    lin_destroy(sub_profiles);
    sub_profiles = nullptr;
  }
  container = nullptr;
  source = nullptr;
  child_count = 0;
  processed = 0;
  extra = 0;
}

void kez_profile::add_child(kez_profile* p) {
  if (children == nullptr) children = new MCX_Lin_List();
  lin_append(children, p);
  ++child_count;
}

void kez_profile::clear_children() {
  if (child_count == 0) return;
  lin_destroy(children);
  children = nullptr;
  child_count = 0;
}

void kez_profile::add_entry(void* item) {
  if (entries == nullptr) entries = new MCX_Lin_List();
  lin_append(entries, item);
}

void kez_profile::remove_entry(void* item) {
  if (entries == nullptr || !lin_remove_item(entries, item, nullptr)) return;
  // The list goes with its last item, so entries is not left pointing at an empty one.
  if (entries->count == 0) {
    lin_destroy(entries);
    entries = nullptr;
  }
}

// Takes ownership: p must come from new and be added only once, since release deletes every item.
void kez_profile::add_sub_profile(kez_profile* p) {
  if (sub_profiles == nullptr) sub_profiles = new MCX_Lin_List();
  lin_append(sub_profiles, p);
}

void kez_profile::delete_sub_profile(int i) {
  if (sub_profiles == nullptr || i < 0 || i >= sub_profiles->count) return;
  // Fetched before the removal, which drops the list's reference to it.
  auto* p = static_cast<kez_profile*>(lin_item_at(sub_profiles, i));
  lin_remove_at(sub_profiles, i);
  delete p;
}
