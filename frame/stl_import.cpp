/*
 * Turns a triangle file into the current piece. import_stl picks a reader by file name or by
 * asking, collects the facets, builds an engine model from them and replaces the old piece only
 * when that build succeeds; then it draws the facets. The engine's current grid is a global that
 * building changes, so it is saved, restored on a refusal and carried across the reset on success.
 * Facet positions start at 1 in the lists walked here.
 */
#include "frame/stl_import.hpp"

#include <algorithm>
#include <cfloat>
#include <string_view>

#include "common/units.hpp"
#include "engine/core/model_building.hpp"
#include "engine/core/model_state.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/piece_pick.hpp"
#include "frame/stl_import_prompts.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr int path_capacity = 256;

// The reader the user chose for a file whose name does not tell: 1 ASCII, 2 binary. Offered
// again at the next import.
int16_t kind_choice = 1;

// Asks which reader to use; -1 when the dialog is not confirmed.
int ask_file_kind() {
  KuiWidget* column = kui_create_column(nullptr, 0);
  kui_create_text(column, frame_msg(msg_stl_file_kind));
  kui_create_radio_button(column, frame_msg(msg_stl_ascii), &kind_choice, 1);
  kui_create_radio_button(column, frame_msg(msg_stl_binary), &kind_choice, 2);
  if (kui_manage_dialog(column, 264, frame_msg(msg_import_stl)) != 1) return -1;
  // Maps the choice to the numbers stl_file_kind uses: choice 2 gives 1 for binary, anything else
  // 0.
  return kind_choice == 2 ? 1 : 0;
}

void end_import() {
  sb_delete_text(0);
  sb_delete_text(1);
  kui_wait_cursor(0);
}

}  // namespace

int stl_file_kind(const char16_t* path) {
  std::u16string_view name(path ? path : u"");
  const size_t slash = name.find_last_of(u"/\\");
  // Cuts off the folders first, so that "old.mdl/part.stl" counts as ASCII.
  if (slash != std::u16string_view::npos) name.remove_prefix(slash + 1);
  // The text may stand anywhere in the name and ".mdl" is tried first: "a.stl.mdl" gives 1,
  // "part.stl.bak" gives 0, and "PART.STL" gives -1, which makes import_stl ask.
  if (name.find(u".mdl") != std::u16string_view::npos) return 1;
  if (name.find(u".stl") != std::u16string_view::npos) return 0;
  return -1;
}

void set_box_from_facets(const List<StlFacet>& facets, Piece& of) {
  // The limits start inside out, so the first corner replaces all six of them.
  double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  bool any = false;
  for (uint32_t p = 1; p < facets.len; ++p) {
    const StlFacet* f = facets.get(p);
    if (!f) continue;
    any = true;
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) {
        low[a] = std::min(low[a], f->corner[k][a]);
        high[a] = std::max(high[a], f->corner[k][a]);
      }
  }
  // Without a facet the limits are still inside out and must not reach the piece.
  if (!any) return;
  for (int a = 0; a < 3; ++a) {
    of.box_min[a] = low[a];
    of.box_max[a] = high[a];
  }
}

int16_t draw_stl_facets(const List<StlFacet>& facets, Piece& of) {
  set_box_from_facets(facets, of);
  K_ATTRIBUTE attribute;
  init_attribute(&attribute, 20);
  // Clears the high byte of the style and keeps the low one: 0x1203 becomes 0x0003.
  attribute.style = uint16_t(attribute.style & ~0xFF00u);
  attribute.colour = 5;
  K_ELEMENT element;
  List<K_POINT> corners(3);
  Polyline outline;
  for (uint32_t p = 1; p < facets.len; ++p) {
    const StlFacet* f = facets.get(p);
    if (!f) continue;
    corners.clear();
    for (int k = 0; k < 3; ++k) corners.append({f->corner[k][0], f->corner[k][1], f->corner[k][2]});
    if (!outline.create(&corners, true) || !cl_draw_polyline(cad_cfg.main_list, &element, &attribute, &outline))
      return 0;
  }
  return 1;
}

int16_t load_facets_into_model(PieceModel& holder, List<StlFacet>& facets, Piece& of) {
  // Appended facets fill positions 1 .. len - 1 without gaps.
  StlFacet* first = facets.items;
  StlFacet* last = facets.items + facets.positions();
  // Brings the facets of one solid together, since the loop below opens a new face at each change
  // of number. Being stable, the sort keeps the file's order within a solid.
  std::stable_sort(first, last, [](const StlFacet& a, const StlFacet& b) { return a.solid < b.solid; });
  holder.cell_size = cam_config.grid_size;
  holder.chordal_tolerance = cam_config.machining_tolerance;
  holder.angle = cam_config.max_angle_error;
  if (!(holder.cell_size > 0) || !begin_piece_grid(holder, of, holder.cell_size)) return 0;
  auto refuse = [&holder]() {
    kez_model_end(holder.model);
    free_piece_model(holder);
    return int16_t(0);
  };
  int face = -1;
  for (StlFacet* f = first; f != last; ++f) {
    // The test for face < 0 comes first, so the facet before the first one is never read. Solids
    // 0, 0, 3 go to faces 0, 0, 1: faces are numbered without gaps whatever the solid numbers are.
    if (face < 0 || f->solid != (f - 1)->solid) {
      if (!kez_model_add_face(face + 1, holder.model)) return refuse();
      ++face;
    }
    fm_position c[3];
    for (int k = 0; k < 3; ++k) c[k] = fm_position(f->corner[k][0], f->corner[k][1], f->corner[k][2]);
    const kez_vector normal(f->normal[0], f->normal[1], f->normal[2]);
    // A refusal (the grid's memory limit) would leave the model incomplete.
    if (!kez_model_add_triangle(holder.model, face, &c[0], &c[1], &c[2], &normal, millimetres_per_metre))
      return refuse();
    f->used = 1;
  }
  kez_model_end(holder.model);
  reset_faceting_counters();
  holder.built = 1;
  of.model_built = 1;
  return 1;
}

int16_t import_stl(Piece& of) {
  kui_wait_cursor(1);
  const char16_t* filters[] = {u"Stl (*.stl)", u"*.stl", u"Stl bin (*.mdl)", u"*.mdl", u"All (*.*)", u"*.*"};
  char16_t path[path_capacity] = {};
  if (!kui_get_open_filename(frame_msg(msg_import_stl_title), u"*.stl", nullptr, filters, 3, path, path_capacity)) {
    kui_wait_cursor(0);
    return 0;
  }
  int binary = stl_file_kind(path);
  if (binary < 0) binary = ask_file_kind();
  if (binary < 0) {
    kui_wait_cursor(0);
    return 0;
  }
  List<StlFacet> facets(stl_facet_step);
  const int16_t read = binary ? read_stl_binary(path, facets) : read_stl_ascii(path, facets);
  // A file without facets gives no piece, like one that cannot be read.
  if (!read || facets.positions() == 0) {
    // Only the case of a file read without facets needs a box here; the readers show their own
    // errors.
    if (read) show_import_message(msg_no_facets);
    end_import();
    return 0;
  }
  // The new model is built beside the current one, so a refusal leaves the current piece.
  Piece read_piece;
  set_box_from_facets(facets, read_piece);
  PieceModel built = piece_model;
  // The copy keeps the current model's other settings but drops its pointers, so that building, or
  // freeing after a refusal, does not touch what piece_model still holds.
  built.box = nullptr;
  built.model = nullptr;
  built.built = 0;
  fm_grid* const current = kez_current_grid;
  if (!load_facets_into_model(built, facets, read_piece)) {
    kez_current_grid = current;
    show_import_message(msg_model_too_large);
    end_import();
    return 0;
  }
  fm_grid* const model = kez_current_grid;
  // Runs only now that the new model is complete. The new grid and model are put in place after
  // it, so the reset cannot clear them.
  reset_piece_and_model();
  kez_current_grid = model;
  piece_model = built;
  for (int a = 0; a < 3; ++a) {
    of.box_min[a] = read_piece.box_min[a];
    of.box_max[a] = read_piece.box_max[a];
  }
  of.model_built = 1;
  draw_stl_facets(facets, of);
  kui_wait_cursor(0);
  return 1;
}
