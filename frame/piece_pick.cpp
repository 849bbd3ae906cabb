/*
 * Lets the user pick the solids of a new piece and leads them to a finished engine model.
 * pick_piece drops the old piece, model and tool, collects the solids, joins their boxes and calls
 * build_piece_model_with_dialog, which asks for the tolerances first. The box must be complete
 * before the build, since the engine's grid is laid over it. The results stay in the global piece
 * and piece_model.
 */
#include "frame/piece_pick.hpp"

#include <cfloat>

#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/tool_dialog.hpp"
#include "platform/host/host_api.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace {

constexpr int most_picked = 100;
constexpr double degrees_per_radian = 57.29577951308231;

// Picks up to `most_picked` solids into `ids`; false when none was picked.
bool pick_solids(List<uint32_t>& ids) {
  PICK_PAR pick;
  pick.level = cad_cfg.pick_level;
  while (ids.positions() < uint32_t(most_picked) && pick_solid(&pick, frame_msg(msg_pick_piece_solids)))
    ids.append(pick.id);
  return ids.positions() > 0;
}

// box holds the three minima, then the three maxima, so box[3 + a] is the upper end of axis a.
void widen(Piece& of, const double box[6]) {
  for (int a = 0; a < 3; ++a) {
    if (box[a] < of.box_min[a]) of.box_min[a] = box[a];
    if (box[3 + a] > of.box_max[a]) of.box_max[a] = box[3 + a];
  }
}

}  // namespace

void reset_piece_and_model() {
  free_piece_model(piece_model);
  reset_piece();
  release_current_tool();
}

void highlight_solids(const Piece& of, int16_t on) {
  for (uint32_t p = 1; p < of.solids.len; ++p)
    if (const uint32_t* solid = of.solids.get(p)) cl_highlight_parent_element(cad_cfg.highlight_list, *solid, on);
}

// A failed check counts as invalid, like a result of 0; a piece without solids is valid.
int16_t piece_is_valid(const Piece& of) {
  for (uint32_t p = 1; p < of.solids.len; ++p) {
    const uint32_t* solid = of.solids.get(p);
    if (!solid) continue;
    int result = 0;
    if (kernel_check_solid(*solid, of.attribute_definition, &result, 0) != 0 || result == 0) return 0;
  }
  return 1;
}

void clear_face_marks(const Piece& of) {
  for (uint32_t p = 1; p < of.solids.len; ++p) {
    const uint32_t* solid = of.solids.get(p);
    uint32_t attribute = 0;
    if (solid && kernel_find_attribute(*solid, of.attribute_definition, &attribute) == 0) {
      int out = 0;
      kernel_delete_attribute(attribute, 0, 1, &out);
    }
  }
}

int16_t edit_piece_parameters() {
  double tolerance = convert_from_meter(cam_config.machining_tolerance);
  double angle = cam_config.max_angle_error * degrees_per_radian;
  KuiWidget* column = kui_create_column(nullptr, 32);
  kui_create_double_field(column, frame_msg(msg_machining_tolerance), &tolerance, 20);
  kui_create_double_field(column, frame_msg(msg_max_angle_error), &angle, 20);
  if (kui_manage_dialog(column, 264, frame_msg(msg_piece_parameters)) != 1) return 0;
  // Written only after OK, so cancelling leaves the configuration as it was. The angle is shown in
  // degrees and kept in radians: 5 is stored as about 0.0873.
  cam_config.machining_tolerance = convert_to_meter(tolerance);
  cam_config.max_angle_error = angle / degrees_per_radian;
  return 1;
}

int16_t build_piece_model_with_dialog(PieceModel& holder, Piece& of) {
  if (!edit_piece_parameters()) return 0;
  holder.cell_size = cam_config.grid_size;
  holder.chordal_tolerance = cam_config.machining_tolerance;
  holder.angle = cam_config.max_angle_error;
  holder.built = build_piece_model(holder, holder.cell_size, holder.chordal_tolerance, holder.angle, of, nullptr);
  return holder.built;
}

int16_t pick_piece() {
  sb_draw_text(0, frame_msg(msg_pick_piece_solids));
  reset_piece_and_model();
  if (!DB_piece_initialize_ps_attrib(&piece.attribute_definition)) return 0;
  // Picks go into a local list first, so the piece stays empty when none is made.
  List<uint32_t> ids(most_picked);
  if (!pick_solids(ids)) return 0;
  // Starts inside out so that the first solid sets all six limits; from the zeros of reset_piece a
  // solid at x 0.1 to 0.3 would get a box from 0.
  for (int a = 0; a < 3; ++a) {
    piece.box_min[a] = DBL_MAX;
    piece.box_max[a] = -DBL_MAX;
  }
  for (uint32_t p = 1; p < ids.len; ++p) {
    const uint32_t* solid = ids.get(p);
    if (!solid) continue;
    // Added before its box is asked for, so that the clean-up after an error also takes the
    // highlight off this solid.
    piece.solids.append(*solid);
    double box[6];
    int error = 0;
    const int result = kernel_solid_box(*solid, box, &error);
    if (error == 0) error = result;
    display_p_error(error);
    if (error != 0) {
      highlight_solids(piece, 0);
      return 0;
    }
    widen(piece, box);
  }
  if (!build_piece_model_with_dialog(piece_model, piece)) {
    highlight_solids(piece, 0);
    return 0;
  }
  clear_face_marks(piece);
  highlight_solids(piece, 0);
  return 1;
}
