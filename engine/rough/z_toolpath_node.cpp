// The base node and the level-first node: the passes of one z level in nearest-next order.
#include <algorithm>
#include <vector>

#include "engine/core/wire_functions.hpp"
#include "engine/rough/toolpath_wrapper.hpp"
#include "engine/rough/z_toolpath_node.hpp"

void kez_z_toolpath_node::take_wrapper(kez_toolpath_wrapper* wrapper) { append_wrapper(wrapper); }

void kez_z_toolpath_node::order_passes(fm_position&) {}

void kez_z_toolpath_node::output_passes(const z_output&, fm_toolpath**) {}

kez_z_toolpath_node::~kez_z_toolpath_node() {
  while (wrapper_count() > 0) delete_wrapper(pop_wrapper());
  lin_destroy(wrappers);
}

kez_toolpath_wrapper* kez_z_toolpath_node::wrapper_at(int i) const {
  return wrappers != nullptr ? static_cast<kez_toolpath_wrapper*>(lin_item_at(wrappers, i)) : nullptr;
}

kez_toolpath_wrapper* kez_z_toolpath_node::last_wrapper() const { return wrapper_at(wrapper_count() - 1); }

kez_profile* kez_z_toolpath_node::last_contour() const {
  const kez_toolpath_wrapper* w = last_wrapper();
  return w != nullptr ? w->contour : nullptr;
}

void kez_z_toolpath_node::append_wrapper(kez_toolpath_wrapper* wrapper) {
  if (wrappers == nullptr) wrappers = new MCX_Lin_List();
  lin_append(wrappers, wrapper);
}

kez_toolpath_wrapper* kez_z_toolpath_node::pop_wrapper() {
  return wrappers != nullptr ? static_cast<kez_toolpath_wrapper*>(lin_pop(wrappers)) : nullptr;
}

// An empty contour leaves the reference untouched, so the ordering goes on from the last real
// start. The head is read again after the restart, since the restart can change which point comes
// first.
void restart_pass_near(kez_profile& contour, fm_position& reference) {
  if (contour.head == nullptr) return;
  reference.z = contour.head->z;
  start_profile_nearest(reference, contour);
  reference = contour.head->point();
}

namespace {


// The remaining wrapper whose contour, restarted nearest to the reference, starts nearest to it.
// Every remaining contour is restarted for the measure; ties keep the list order.
std::size_t nearest_next(std::vector<kez_toolpath_wrapper*>& work, const fm_position& reference) {
  for (kez_toolpath_wrapper* w : work) {
    start_profile_nearest(reference, *w->contour);
    // An empty contour gets distance 0 and so comes ahead of those at a real distance; choosing it
    // does not move the reference.
    w->distance = w->contour->head != nullptr ? fm_position::distance(w->contour->head->point(), reference) : 0.0;
  }
  // Sorts the work list itself, so the nearest wrapper always ends up at index 0: distances 7, 3,
  // 5 become 3, 5, 7.
  std::stable_sort(work.begin(), work.end(),
                   [](const kez_toolpath_wrapper* a, const kez_toolpath_wrapper* b) { return a->distance < b->distance; });
  return 0;
}

}  // namespace

void kez_z_level_first_toolpath_node::order_passes(fm_position& reference) {
  const int n = wrapper_count();
  if (n == 0) return;
  if (n == 1) {
    // The range flag keeps the start of a lone pass only; with several passes each one is
    // restarted.
    if (last_contour()->range_flag == 0) restart_pass_near(*last_contour(), reference);
    return;
  }
  // Brings the reference to the height of the first pass before anything is measured, so that the
  // drop from the level above does not count as distance.
  if (wrapper_at(0)->contour->head != nullptr) reference.z = wrapper_at(0)->contour->head->z;
  std::vector<kez_toolpath_wrapper*> work;
  while (wrapper_count() > 0) work.push_back(pop_wrapper());
  // Popping A, B, C yields C, B, A; the reversal restores the list order, on which ties depend.
  std::reverse(work.begin(), work.end());
  while (!work.empty()) {
    const std::size_t next = work.size() == 1 ? 0 : nearest_next(work, reference);
    kez_toolpath_wrapper* chosen = work[next];
    work.erase(work.begin() + static_cast<std::ptrdiff_t>(next));
    // With several left, nearest_next has already restarted this contour, and the call mainly
    // moves the reference to its start. For the last one left it is the only restart.
    restart_pass_near(*chosen->contour, reference);
    append_wrapper(chosen);
  }
}

// Overwrites the caller's pointer, so that must not own a toolpath. The new one is handed over
// even when every wrapper is skipped, which is why the group tests the segment count and not just
// for null.
void kez_z_level_first_toolpath_node::output_passes(const z_output& c, fm_toolpath** toolpath) {
  if (wrapper_count() == 0) return;
  auto* result = new fm_toolpath();
  *toolpath = result;
  for (int i = 0; i < wrapper_count(); ++i) {
    pass_output out;
    if (output_wrapper(*wrapper_at(i), c, out) == 0) continue;
    // The segment count decides here: if pass 0 made nothing, pass 1 opens the toolpath and gets
    // no lead pair.
    if (i > 0 && result->segment_count() > 0) append_lead_pair(result, out.first, c);
    append_pass(result, out);
  }
}
