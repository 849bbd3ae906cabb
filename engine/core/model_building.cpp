/*
 * Builds a faceted grid model triangle by triangle and writes it as ASCII STL. The vertex list
 * exists between kez_model_begin and kez_model_end, and triangles are refused without it or before
 * their face has been appended. kez_model_end publishes the grid through kez_current_grid, from
 * which kez_grid_write_stl takes it. The dump sets and later clears a mark on the facets, so it
 * must not run on one grid from two threads at once.
 */
#include "engine/core/model_building.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/model_state.hpp"

namespace {

bool finite_point(const fm_position* p) {
  return std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->z);
}

// " %lf" of printf in the C locale, whatever the process locale is.
void append_number(std::string& line, double value) {
  // The longest finite double in this format takes a sign, 309 digits, a point and 6 decimals, 317
  // characters, so the conversion fits and its error code needs no test.
  char digits[400];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
  line += ' ';
  line.append(digits, result.ptr);
}

void write_point_line(std::FILE* stream, const char* head, double x, double y, double z) {
  std::string line = head;
  append_number(line, x);
  append_number(line, y);
  append_number(line, z);
  line += " \n";
  std::fputs(line.c_str(), stream);
}

void write_facet(std::FILE* stream, const PFACET& facet, bool with_face_number) {
  write_point_line(stream, "\tfacet normal", facet.normal.x, facet.normal.y, facet.normal.z);
  std::fputs("\t\touter loop \n", stream);
  for (int k = 0; k < 3; ++k) {
    const PVERTEX* c = facet.corner(k);
    write_point_line(stream, "\t\t\tvertex", c->x, c->y, c->z);
  }
  std::fputs("\t\tendloop\n", stream);
  if (with_face_number) {
    const std::string line = "\tendfacet " + std::to_string(facet.face) + " \n";
    std::fputs(line.c_str(), stream);
  } else {
    std::fputs("\tendfacet\n", stream);
  }
}

}  // namespace

int kez_grid_init(const kez_box& box, double cell_size, fm_grid** out) {
  fm_grid* grid = kez_grid_create(box, cell_size);
  if (grid == nullptr) return 0;
  if (out != nullptr) *out = grid;
  return 1;
}

int kez_model_begin(int, int import_value) {
  kez_param_set_int(&kez_params().import, import_value);
  // A model that was begun but never ended may still have its list, which must go before the
  // pointer is overwritten.
  drop_model_vertex_list();
  model_vertex_list = new kez_vertex_list();
  return 1;
}

int kez_model_add_face(int, fm_grid* grid) {
  if (grid == nullptr) return 0;
  lin_append(grid->faces, new FM_FACE());
  return 1;
}

int kez_model_add_triangle(fm_grid* grid, int face, fm_position* c1, fm_position* c2, fm_position* c3,
                           const kez_vector* normal, double scale) {
  if (grid == nullptr || model_vertex_list == nullptr || grid->face_at(face) == nullptr) return 0;
  if (c1 == nullptr || c2 == nullptr || c3 == nullptr) return 0;
  if (!std::isfinite(scale) || !finite_point(c1) || !finite_point(c2) || !finite_point(c3)) return 0;
  // Scaling starts only after every check has passed. With scale 10, (1, 2, 3) becomes (10, 20,
  // 30), and passing the same object in a later call scales it again.
  for (fm_position* c : {c1, c2, c3}) c->set(c->x * scale, c->y * scale, c->z * scale);
  const kez_transf identity;
  grid_facet_insert(grid, &identity, *c1, *c2, *c3, normal, face);
  return grid->memory_refused ? 0 : 1;
}

int kez_model_end(fm_grid* grid) {
  if (grid == nullptr) return 0;
  grid->finish();
  kez_current_grid = grid;
  drop_model_vertex_list();
  return 1;
}

int kez_grid_write_stl(std::FILE* stream) {
  if (stream == nullptr || kez_current_grid == nullptr) return 0;
  fm_grid_write_stl(kez_current_grid, stream);
  // The error state of a stream is sticky, so a failure from before the dump also gives 0.
  return std::ferror(stream) ? 0 : 1;
}

void fm_grid_write_stl(fm_grid* grid, std::FILE* stream) {
  const bool with_face_number = kez_param_get_flag(kez_params().m_stl) != 0;
  std::fputs("solid block\n", stream);
  for (int i = 0; i < grid->nx; ++i) {
    for (int j = 0; j < grid->ny; ++j) {
      const fm_cell& cell = grid->cell(i, j);
      for (int k = 0; k < cell.facet_count(); ++k) {
        PFACET* facet = cell.facet_at(k);
        // A facet can be listed in several cells; the mark lets the first cell visited write it
        // and the others skip it.
        if (facet->flags & kez_facet_done_mark) continue;
        facet->flags |= kez_facet_done_mark;
        write_facet(stream, *facet, with_face_number);
      }
    }
  }
  std::fputs("endsolid \n", stream);
  // Marks are cleared in a pass of their own, because clearing them during the dump would let a
  // later cell write the facet again. Afterwards the grid can be dumped anew.
  for (long k = 0; k < static_cast<long>(grid->nx) * grid->ny; ++k) {
    const fm_cell& cell = grid->cells[k];
    for (int f = 0; f < cell.facet_count(); ++f) cell.facet_at(f)->flags &= ~kez_facet_done_mark;
  }
}
