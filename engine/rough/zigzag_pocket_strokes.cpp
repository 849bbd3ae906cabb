/*
 * Fills one contour of a pocket with parallel strokes by way of the pkt pocketing routines. The
 * contour is clipped to the stock, and each piece is fed with the merged islands as chains; the
 * results are read back as profiles, moved to the cutting z and joined into longer wires. The code
 * works on shared state: current_pocket, pkt_chain_list and one result list that holds pointers to
 * the routines' segments. The strokes must therefore be read after pocket_zigzag_strokes and
 * before reset_zigzag_results, piece by piece.
 */
#include "engine/rough/zigzag_pocket_strokes.hpp"

#include <numbers>

#include "engine/core/profile_lists.hpp"
#include "engine/core/wire_functions.hpp"
#include "engine/finish/library_curve.hpp"
#include "engine/rough/pocket_islands.hpp"
#include "engine/rough/rough_list_items.hpp"
#include "engine/rough/roughing_state.hpp"
#include "engine/rough/spiral_pocket_clearing.hpp"
#include "engine/rough/zigzag_band_strokes.hpp"
#include "pocket/pkt_front_end.hpp"

namespace {

constexpr int boundary_chain = 0;
constexpr int alternating_passes = 3;

void feed_boundary(const kez_profile& piece, double z) {
  // The boundary takes 1 and the islands are fed from 2 on, so their numbers don't clash.
  pkt_begin_chain(1, boundary_chain, z);
  // One line goes out for each pair of neighbouring nodes and none is added to close the chain: a
  // square of five nodes, the last on the first, gives four lines.
  for (const kez_coords* n = piece.head; n != nullptr && n->next != nullptr; n = n->next)
    pkt_add_line(n->x, n->y, n->next->x, n->next->y);
  pkt_end_chain();
}

}  // namespace

MCX_Lin_List* merged_island_contours(int use_island_contours, fm_grid* grid, double z) {
  // The caller gets a list to delete in this case too, never null.
  if (current_pocket == nullptr) return new MCX_Lin_List();
  auto* contours = new MCX_Lin_List();
  int count = 0;
  island_count(&count);
  for (int i = 0; i < count; ++i) {
    kez_profile* contour = nullptr;
    // The islands belong to the current pocket, so the merge is given copies.
    if (island_profile_at(current_pocket->children, i, static_cast<short>(use_island_contours), &contour))
      lin_append(contours, new kez_profile(*contour));
  }
  auto* merged = new MCX_Lin_List();
  merge_island_contours(contours, grid, z, merged);
  lin_destroy(contours);
  return merged;
}

namespace {

// Appends the stroke to the wire being built, or starts a new one (the one before goes to W).
void chain_stroke(kez_profile* stroke, kez_profile*& current, MCX_Lin_List* strokes) {
  // The joining works on base class pointers, so the wire is passed through locals and cast back;
  // this holds because the wires here are all profiles.
  kez_wire* wire = current;
  kez_wire* next = stroke;
  join_or_flush_wire(wire, next, strokes);
  current = static_cast<kez_profile*>(wire);
}

}  // namespace

void read_run_strokes(int count, double z, MCX_Lin_List* strokes) {
  kez_profile* current = nullptr;
  for (int i = 0; i < count; ++i) {
    kez_profile* stroke = nullptr;
    // Links between strokes and strokes too short to use are passed over without ending the wire
    // being built.
    if (read_stroke(i, &stroke) != 1) continue;
    stroke->set_z(z);
    chain_stroke(stroke, current, strokes);
  }
  // The last wire is still held when the loop ends and would be lost without this.
  if (current != nullptr) lin_append(strokes, current);
}

namespace {

// The strips of the piece that its strokes miss, as strokes of their own.
void add_piece_bands(const kez_profile& piece, double step, fm_grid* grid, double z, MCX_Lin_List* strokes) {
  // The bands are made at the cutting z, but the caller's piece must stay where it is, so a copy
  // is moved.
  auto* piece_at_z = new kez_profile(piece);
  piece_at_z->set_z(z);
  MCX_Lin_List* islands = merged_island_contours(1, grid, z);
  set_profiles_z(islands, z);
  add_band_strokes(*piece_at_z, islands, step, z, strokes);
  delete_profile_list(islands);
  delete piece_at_z;
}

}  // namespace

zigzag_result_list& zigzag_results() {
  static zigzag_result_list list;
  return list;
}

void reset_zigzag_results(zigzag_result_list& list, int flag) {
  // The pointers are dropped before the routines free their data, so the list never holds freed
  // segments.
  list.elements.clear();
  pkt_free_all(static_cast<short>(flag));
}

int zigzag_corner_code(double angle_degrees) {
  // Both limits of the first range count: 90, 135 and 180 give 1, as does 270 and above, while 45
  // and 225 give 2.
  return (angle_degrees >= 90 && angle_degrees <= 180) || angle_degrees >= 270 ? 1 : 2;
}

int pocket_zigzag_strokes(const kez_profile& piece, double a, double b, double step, double angle_degrees,
                          int use_island_contours, fm_grid* grid, int* count) {
  *count = 0;
  if (current_pocket == nullptr || current_pocket->head == nullptr || piece.head == nullptr) return 0;
  // Boundary and islands are fed at the pocket's own z; the cutting z is given to the strokes
  // later.
  const double z0 = current_pocket->head->z;
  pkt_new_chain_list(1);
  feed_boundary(piece, z0);
  MCX_Lin_List* islands = merged_island_contours(use_island_contours, grid, z0);
  for (int i = 0; i < islands->count; ++i) feed_island_chain(i + 2, profile_at(islands, i));
  delete_profile_list(islands);
  pkt_free_zigzag_lists();
  pkt_zigzag_pocket(0.0, a, b, 1, step, angle_degrees * std::numbers::pi / 180, zigzag_corner_code(angle_degrees),
                    alternating_passes);
  zigzag_result_list& results = zigzag_results();
  results.elements.clear();
  if (pkt_chain_list != nullptr)
    for (int i = 0; i < pkt_chain_list->results.count; ++i)
      results.elements.push_back(lin_at<PktSegment>(pkt_chain_list->results, i));
  *count = static_cast<int>(results.elements.size());
  // 1 means that the clearing was run, even if it gave no result, so callers check the count as
  // well.
  return 1;
}

int read_stroke(int i, kez_profile** stroke) {
  *stroke = nullptr;
  const std::vector<PktSegment*>& elements = zigzag_results().elements;
  if (i < 0 || i >= static_cast<int>(elements.size())) return 0;
  const PktSegment* element = elements[static_cast<std::size_t>(i)];
  // A segment that only links strokes is answered with 0, as is an index out of range.
  if (element->link_kind != 0) return 0;
  auto* p = new kez_profile();
  add_library_curve(*p, element->curve);
  if (p->count < 2) {
    delete p;
    // Tells a stroke of fewer than two nodes from a link; the profile is already deleted and the
    // caller's pointer stays null.
    return -9999;
  }
  *stroke = p;
  return 1;
}

int clear_pocket_zigzag(kez_profile* pocket, int k, const kez_rough_mthd_var* rough, fm_grid* grid, double z,
                        MCX_Lin_List* strokes) {
  kez_profile* contour = pocket->sub_profile_at(k);
  if (contour == nullptr || pocket->head == nullptr) return 0;
  auto* b = new kez_profile(*contour);
  // The copy is put at the pocket's z for clipping and feeding, and the pocket keeps its contour
  // unchanged.
  b->set_z(pocket->head->z);
  auto* pieces = new MCX_Lin_List();
  clip_to_stock(b, pieces);
  delete b;
  int made = 0;
  for (int i = 0; i < pieces->count; ++i) {
    int count = 0;
    const int ok = pocket_zigzag_strokes(*profile_at(pieces, i), 0.0, 0.0, rough->step_over, rough->stroke_angle, 1,
                                         grid, &count);
    if (ok && count > 0) {
      made = 1;
      read_run_strokes(count, z, strokes);
    }
    // The bands are added even when the piece gave no strokes, but they don't set made: a pocket
    // with bands alone still answers 0.
    if (ok && rough->profile_cut == 0) add_piece_bands(*profile_at(pieces, i), rough->step_over, grid, z, strokes);
    // Done in every round, so the next piece starts without the chains and results of this one.
    reset_zigzag_results(zigzag_results(), 0);
  }
  delete_profile_list(pieces);
  // Joining and drawing take the whole list, including strokes that the caller had in it before.
  if (strokes->count > 1) join_profiles(strokes);
  for (int i = 0; i < strokes->count; ++i) draw_wire(profile_at(strokes, i), rough->scale_factor, 0.0);
  return made;
}
