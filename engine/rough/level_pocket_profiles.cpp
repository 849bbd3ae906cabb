#include "engine/rough/level_pocket_profiles.hpp"

#include "engine/core/engine_parameters.hpp"
#include "engine/finish/offset_profile_by_tool.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/grown_cutter.hpp"
#include "engine/rough/profile_tree.hpp"
#include "engine/rough/rough_list_items.hpp"

namespace {

constexpr int difference_same = 2;

// The offsets' arcs are chords up to the chord tolerance inside the true arc, that is closer to
// the material corner they go round: the contours keep that much more off the model.
double chord_clearance() { return kez_param_get_double(kez_params().ftol); }

// The drive's contour is straight between the positions where it touched the model, which lie
// a forward step s = 2 sqrt(2 R h) apart for the scallop tolerance h (the chord tolerance): going
// round a vertical edge of the model and on along a wall, a segment from the last position on
// the round to the next one on the wall dips into the round by up to s^2 / 2R = 4 h.
double drive_clearance() { return 4.0 * chord_clearance(); }

int child_count(const kez_profile& p) { return p.children != nullptr ? p.children->count : 0; }

// 1 when nothing of b is left outside a (the two the same, or b inside a).
bool covered_by(kez_profile& b, kez_profile& a) {
  auto* pieces = new MCX_Lin_List();
  const std::int16_t code = b.subtract(a, pieces, 1, 1);
  delete_profile_list(pieces);
  return code == difference_same;
}

}  // namespace

void offset_level_profiles(kez_profile_tree* tree, MCX_Lin_List* level_list, fm_grid* grid, fm_grid* /*offset_grid*/,
                           tool* cutter, const kez_rough_mthd_var* rough, MCX_Lin_List* extras, int tree_level) {
  const int as_they_are = tree_level == 1 && tree->top_from_slice == 0 ? 1 : 0;
  if (cutter->type_code == tool_flat) {
    offset_profiles_by_tool(level_list, grid, cutter, rough, as_they_are, extras, nullptr, chord_clearance());
  } else {
    // The drive along the model finds where the cutter touches it: the cutter grown by the
    // allowance (and the drive's clearance) drives, so that the real one keeps both off the model.
    tool* grown = grown_roughing_cutter(*cutter, rough->min_rough_all + drive_clearance());
    offset_profiles_by_tool(level_list, grid, grown != nullptr ? grown : cutter, rough, as_they_are, extras);
    delete grown;
  }
  lin_append_all(level_list, extras);
}

int skip_pocket(kez_profile* pocket, fm_grid* /*grid*/) {
  if (child_count(*pocket) != 1) return 0;
  kez_profile* island = profile_at(pocket->children, 0);
  if (island->same_as(*pocket)) return 1;
  if (pocket->sub_profile_count() == 0 || island->sub_profile_count() != 1) return 0;
  kez_profile* a = island->sub_profile_at(0);
  const double a_area = a->box_xy().area_xy();
  // A deletion shifts the later contours down: the index stays for the one that took its place.
  for (int i = 0; i < pocket->sub_profile_count();) {
    kez_profile* b = pocket->sub_profile_at(i);
    if (a_area > b->box_xy().area_xy() && covered_by(*b, *a)) {
      pocket->delete_sub_profile(i);
      continue;
    }
    ++i;
  }
  return pocket->sub_profile_count() == 0 ? 1 : 0;
}

void remove_extra_profiles(MCX_Lin_List* extras, MCX_Lin_List* level_list) {
  while (extras->count > 0) {
    auto* extra = static_cast<kez_profile*>(lin_pop(extras));
    lin_remove_item(level_list, extra, nullptr);
    while (extra->children != nullptr && extra->children->count > 0)
      delete static_cast<kez_profile*>(lin_pop(extra->children));
    delete extra;
  }
}
