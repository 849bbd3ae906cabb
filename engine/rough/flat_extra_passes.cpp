#include "engine/rough/flat_extra_passes.hpp"

#include <vector>

#include "engine/core/profile.hpp"
#include "engine/core/profile_lists.hpp"
#include "engine/core/profile_set_ops.hpp"
#include "engine/rough/waterline_profiles.hpp"

namespace {

constexpr int nothing_left = 2;  // kez_wire::subtract: the wire lies inside the other

kez_profile* profile_at(MCX_Lin_List* list, int i) { return static_cast<kez_profile*>(lin_item_at(list, i)); }

bool encloses(kez_profile& offset, kez_profile& extra) {
  if (!offset.boxes_overlap(extra)) return false;
  kez_profile copy(extra);
  auto* pieces = new MCX_Lin_List();
  const int result = copy.subtract(offset, pieces, 1, 1);
  delete_profiles(pieces);
  lin_destroy(pieces);
  return result == nothing_left;
}

// Copies of the island offsets whose boxes overlap the extra's, but for the one that encloses it;
// none at all (and false) when more than one encloses it.
bool clippers_of(kez_profile& extra, MCX_Lin_List* island_offsets, MCX_Lin_List* clippers) {
  int enclosing = 0;
  std::vector<kez_profile*> overlapping;
  for (int i = 0; i < island_offsets->count; ++i) {
    kez_profile* offset = profile_at(island_offsets, i);
    if (encloses(*offset, extra))
      ++enclosing;
    else if (offset->boxes_overlap(extra))
      overlapping.push_back(offset);
  }
  if (enclosing > 1) return false;
  for (kez_profile* offset : overlapping) lin_append(clippers, new kez_profile(*offset));
  return true;
}

struct extra_flags {
  int side, extra;
  kez_profile* container;
};

void take_flags(const extra_flags& flags, MCX_Lin_List* pieces) {
  for (int i = 0; i < pieces->count; ++i) {
    kez_profile* piece = profile_at(pieces, i);
    piece->side = flags.side;
    piece->extra = flags.extra;
    piece->container = flags.container;
  }
}

// The extra's pieces outside the clippers, appended to kept; the extra is used up.
void clip_one_extra(fm_grid* grid, double z, kez_profile* extra, MCX_Lin_List* clippers, MCX_Lin_List* kept) {
  auto* subject = new MCX_Lin_List(), *pieces = new MCX_Lin_List(), *inside = new MCX_Lin_List();
  lin_append(subject, extra);
  number_profiles(subject, 0);
  number_profiles(clippers, 0);
  const extra_flags flags{extra->side, extra->extra, extra->container};
  // The clip uses up the clippers; an island offset inside the extra is no part of it.
  clip_profile_lists(grid, subject, clippers, z, pieces, inside);
  take_flags(flags, pieces);
  move_profiles(pieces, kept);
  delete_profiles(inside);
  for (MCX_Lin_List* list : {subject, pieces, inside}) lin_destroy(list);
}

}  // namespace

void clip_flat_extras(fm_grid* grid, double z, MCX_Lin_List* extras, MCX_Lin_List* island_offsets) {
  auto* kept = new MCX_Lin_List();
  for (int i = 0; i < extras->count; ++i) {
    kez_profile* extra = profile_at(extras, i);
    auto* clippers = new MCX_Lin_List();
    if (!clippers_of(*extra, island_offsets, clippers))
      delete extra;
    else if (clippers->count == 0)
      lin_append(kept, extra);
    else
      clip_one_extra(grid, z, extra, clippers, kept);
    delete_profiles(clippers);
    lin_destroy(clippers);
  }
  lin_clear(extras);
  move_profiles(kept, extras);
  lin_destroy(kept);
}
