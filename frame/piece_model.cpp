/*
 * Turns the picked solids into the engine's triangle grid by having the kernel facet them and
 * catching its graphical output. build_piece_model replaces three entries of the kernel's callback
 * table, makes an empty grid and facets solid after solid; meanwhile piece_open_segment registers
 * each face and piece_output_segment adds its triangles. The callbacks get no pointer to their
 * target, so they share one FacetingState and builds must not overlap. Kernel lengths are metres,
 * engine lengths millimetres. free_piece_model deletes the result, or only forgets it when the
 * engine's pools have been given back since.
 */
#include "frame/piece_model.hpp"

#include <cfloat>
#include <cstdio>
#include <string>

#include "common/units.hpp"
#include "engine/core/model_building.hpp"
#include "engine/core/model_state.hpp"
#include "engine/core/named_pool.hpp"
#include "frame/cam_config.hpp"
#include "frame/common/new_msg_format.hpp"
#include "frame/frame_messages.hpp"
#include "frame/piece_pick.hpp"
#include "platform/host/host_api.hpp"
#include "platform/kernel/solid_kernel.hpp"

PieceModel piece_model;

namespace {

FacetingState state;

// The error code the kernel sees when the engine refuses a face.
constexpr int face_refused = -1011;

void show_model_too_large() { kui_message_box(frame_msg(msg_box_title), 2, frame_msg(msg_model_too_large)); }

void show_count(int message, int count) {
  const std::u16string text = msg_format_int(frame_msg(message), count);
  sb_draw_text(0, text.c_str());
}

// Puts the frame's three callbacks into a copy of the kernel's table; the original goes to
// `saved`. False when the kernel does not hand its table out.
bool install_callbacks(KernelGoTable& saved) {
  // ours starts as a full copy, so the entries that are not replaced keep the kernel's own
  // functions.
  if (kernel_get_go_table(&saved) != 0) return false;
  KernelGoTable ours = saved;
  ours.entries[kernel_go_output_segment] = reinterpret_cast<void*>(&piece_output_segment);
  ours.entries[kernel_go_open_segment] = reinterpret_cast<void*>(&piece_open_segment);
  ours.entries[kernel_go_close_segment] = reinterpret_cast<void*>(&piece_close_segment);
  return kernel_set_go_table(&ours) == 0;
}

// Facets one solid with the piece's four facet options; 0 after showing a kernel error.
bool facet_solid(uint32_t solid, double chordal_tolerance, double angle) {
  const double curvature[] = {3.0, 0.0};
  const double chord[] = {chordal_tolerance, angle};
  const double chord_plane[] = {chordal_tolerance, 100.0, angle};
  const double chord_surface[] = {chordal_tolerance, angle};
  // codes and tags are matched by position, so both lists must keep the same order.
  const int codes[4] = {facet_option_curvature, facet_option_chord, facet_option_chord_plane,
                        facet_option_chord_surface};
  const uint32_t tags[4] = {create_tag_double_list(2, curvature), create_tag_double_list(2, chord),
                            create_tag_double_list(3, chord_plane), create_tag_double_list(2, chord_surface)};
  int out = 0, error = 0;
  const int result = kernel_render_facets(4, codes, tags, solid, &out, &error);
  // The kernel can report through either value: error wins, and result counts only while error is
  // 0.
  if (error == 0 && result != 0) error = result;
  if (error != 0) {
    // After a memory refusal the kernel's error merely follows from our own face_refused;
    // build_piece_model shows the too large message instead, so the user sees one box and not two.
    if (!state.model_refused) display_p_error(error);
    return false;
  }
  return true;
}

}  // namespace

FacetingState& faceting_state() { return state; }

void reset_faceting_counters() {
  state.faces = 0;
  state.triangles = 0;
}

void free_piece_model(PieceModel& holder) {
  if (holder.generation != kez_pool_generation()) {
    // The pools were given back with everything in them.
    holder.model = nullptr;
    holder.box = nullptr;
  }
  if (holder.model != nullptr) {
    // kez_current_grid would otherwise go on pointing at the deleted grid.
    if (kez_current_grid == holder.model) kez_current_grid = nullptr;
    delete holder.model;
    holder.model = nullptr;
  }
  if (holder.box != nullptr) {
    delete holder.box;
    holder.box = nullptr;
  }
  holder.built = 0;
}

void piece_open_segment(int segment_type, uint32_t key, int* error) {
  if (error) *error = 0;
  if (segment_type != kernel_segment_face) return;
  cl_highlight_db_element(cad_cfg.highlight_list, key, 1);
  show_count(msg_faceting_face, state.faces + 1);
  // state.faces is still the zero-based index of the new face, while the status line counts from
  // 1. It rises only once the engine has taken the face, so the triangles that follow belong to
  // face state.faces - 1.
  if (!kez_model_add_face(state.faces, state.model)) {
    if (error) *error = face_refused;
    return;
  }
  ++state.faces;
}

void piece_close_segment(int, uint32_t, int* error) {
  if (error) *error = 0;
}

void piece_output_segment(const int* info, const double* geometry, int* error) {
  if (error) *error = 0;
  if (info == nullptr || geometry == nullptr || info[1] != kernel_primitive_triangle) return;
  if (state.faces == 0) {
    if (error) *error = face_refused;
    return;
  }
  fm_position corner[3];
  K_POINT point[3];
  for (int k = 0; k < 3; ++k) {
    const double* c = geometry + 3 * k;
    corner[k] = fm_position(in_millimetres(c[0]), in_millimetres(c[1]), in_millimetres(c[2]));
    point[k] = {corner[k].x, corner[k].y, corner[k].z};
  }
  K_POINT n;
  // Three corners on one line have no normal. The error stays 0, so such a triangle does not stop
  // the faceting.
  if (!plane_PPP(&point[0], &point[1], &point[2], &n)) return;
  for (int k = 0; k < 3; ++k)
    for (int a = 0; a < 3; ++a) {
      // Uses the kernel's metres and not the millimetres in corner, because this box is later
      // copied into the Piece.
      const double v = geometry[3 * k + a];
      if (v < state.min[a]) state.min[a] = v;
      if (v > state.max[a]) state.max[a] = v;
    }
  const kez_vector normal(n.x, n.y, n.z);
  if (!kez_model_add_triangle(state.model, state.faces - 1, &corner[0], &corner[1], &corner[2], &normal, 1.0)) {
    // Tells a grid out of memory from other refusals; build_piece_model shows the too large
    // message only when this flag is set.
    state.model_refused = state.model != nullptr && state.model->memory_refused;
    if (error) *error = face_refused;
    return;
  }
  ++state.triangles;
}

int16_t begin_piece_grid(PieceModel& holder, const Piece& of, double cell_size) {
  free_piece_model(holder);
  holder.generation = kez_pool_generation();
  // The box takes its larger corner first, in millimetres: a box_max of 0.05 becomes 50.
  holder.box = new kez_box(
      fm_position(in_millimetres(of.box_max[0]), in_millimetres(of.box_max[1]), in_millimetres(of.box_max[2])),
      fm_position(in_millimetres(of.box_min[0]), in_millimetres(of.box_min[1]), in_millimetres(of.box_min[2])));
  fm_grid* grid = nullptr;
  if (!kez_grid_init(*holder.box, in_millimetres(cell_size), &grid) || !kez_model_begin(0, 0)) {
    // The grid is not in the holder yet, so free_piece_model would miss it; it frees only the box
    // here.
    delete grid;
    free_piece_model(holder);
    return 0;
  }
  holder.model = grid;
  return 1;
}

int16_t build_piece_model(PieceModel& holder, double cell_size, double chordal_tolerance, double angle, Piece& of,
                          fm_grid** out) {
  sb_delete_text(0);
  sb_delete_text(1);
  sb_draw_text(0, frame_msg(msg_faceting_piece));
  highlight_solids(of, 0);
  KernelGoTable saved;
  if (!install_callbacks(saved)) return 0;
  // The order matters: model_refused is read before it is cleared, and the build is ended while
  // the grid still exists.
  auto fail = [&]() {
    if (state.model_refused) show_model_too_large();
    state.model_refused = false;
    kernel_set_go_table(&saved);
    if (holder.model != nullptr) kez_model_end(holder.model);  // drops the vertex list of the build
    free_piece_model(holder);
    of.model_built = 0;
    state.model = nullptr;
    reset_faceting_counters();
    return int16_t(0);
  };
  // Without carvex.cfg the grid size is 0: no grid can be made from it.
  if (!(cell_size > 0)) return fail();
  if (!begin_piece_grid(holder, of, cell_size)) {
    state.model_refused = true;  // a box past the grid's limit
    return fail();
  }
  state.model = holder.model;
  // faces is not cleared here. It has to be 0 on entry, which both the normal end and fail() see
  // to.
  state.triangles = 0;
  for (int a = 0; a < 3; ++a) {
    state.min[a] = DBL_MAX;
    state.max[a] = -DBL_MAX;
  }
  for (uint32_t p = 1; p < of.solids.len; ++p) {
    const uint32_t* solid = of.solids.get(p);
    if (solid && !facet_solid(*solid, chordal_tolerance, angle)) return fail();
  }
  // Without a single triangle min and max still hold DBL_MAX and -DBL_MAX, so the piece keeps the
  // box it had.
  if (state.triangles > 0)
    for (int a = 0; a < 3; ++a) {
      of.box_min[a] = state.min[a];
      of.box_max[a] = state.max[a];
    }
  show_count(msg_faceting_triangles, state.triangles);
  kez_model_end(holder.model);
  show_count(msg_piece_model_built, state.triangles);
  state.faces = 0;
  state.model = nullptr;
  if (cam_config.debug) write_debug_stl();
  kernel_set_go_table(&saved);
  holder.built = 1;
  of.model_built = 1;
  if (out) *out = holder.model;
  return 1;
}

void write_debug_stl() {
  const std::string folder = host::to_utf8(cad_cfg.work_dir);
  const std::string path = folder.empty() ? std::string("cxpiece.stl") : folder + "/cxpiece.stl";
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  // A debug file that cannot be opened is passed over and does not fail the build.
  if (stream == nullptr) return;
  kez_grid_write_stl(stream);
  std::fclose(stream);
}
