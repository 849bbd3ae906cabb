// The host's model as the extension sees it: kernel tags, curves, highlight and plane geometry.
#include <cmath>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/kernel/solid_kernel.hpp"

uint32_t create_tag_double_list(int count, const double* values) { return kernel_make_double_list(count, values); }

void display_p_error(int code) {
  if (code) host::log_line("kernel error " + std::to_string(code));
}

// Each successful call with a non-null `definition` yields the next number of a session counter;
// with null the counter does not move.
int16_t DB_piece_initialize_ps_attrib(int* definition) {
  if (host::should_fail("DB_piece_initialize_ps_attrib")) return 0;
  if (definition) *definition = ++host::session().attribute_definitions;
  return 1;
}

// The highlight state is held per key in the session, so it does not matter which list is passed.
int16_t cl_highlight_db_element(KLST*, uint32_t key, int on) {
  auto& h = host::session().highlighted;
  if (on) h.insert(key);
  else h.erase(key);
  return 1;
}

int16_t cl_highlight_parent_element(KLST* list, uint32_t id, int on) { return cl_highlight_db_element(list, id, on); }

// Divides the length of the cross product of d and u by the length of u, so the direction need not
// be normalised. Point (3,4,0) against the line through the origin along (2,0,0) gives a cross
// product of length 8, and 8 / 2 = 4.
double dist_PL(const K_POINT* point, const K_POINT* on_line, const K_POINT* direction) {
  if (!point || !on_line || !direction) return 0;
  const double d[3] = {point->x - on_line->x, point->y - on_line->y, point->z - on_line->z};
  const double u[3] = {direction->x, direction->y, direction->z};
  const double c[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
  const double length = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  // A direction without length defines no line, so the distance to the point `on_line` is returned
  // instead.
  if (!(length > 0)) return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / length;
}

void vector_mul(K_POINT* vector, double factor) {
  if (!vector) return;
  vector->x *= factor;
  vector->y *= factor;
  vector->z *= factor;
}

// The unit normal is (b - a) x (c - a), so its side depends on the order of the points. (0,0,0),
// (2,0,0), (0,3,0) give (0,0,6), scaled to (0,0,1); swapping b and c flips it.
int16_t plane_PPP(const K_POINT* a, const K_POINT* b, const K_POINT* c, K_POINT* normal) {
  if (!a || !b || !c) return 0;
  const double u[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
  const double v[3] = {c->x - a->x, c->y - a->y, c->z - a->z};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Coinciding or collinear points span no plane; `normal` is then left untouched.
  if (!(length > 0)) return 0;
  if (normal) *normal = {n[0] / length, n[1] / length, n[2] / length};
  return 1;
}

// Only the kind of `element` is looked at. The geometry comes from the polyline and is stored
// among the session's curves, not among the machining elements.
int16_t DB_append_element(const K_ELEMENT* element, const Polyline* polyline, uint32_t* id) {
  if (!element || !polyline || element->kind != 20 || host::should_fail("DB_append_element")) return 0;
  const uint32_t added = DB_add_curve(&polyline->points, polyline->closed);
  if (!added) return 0;
  host::log_line("element " + std::to_string(added) + " appended: a polyline of " +
                 std::to_string(polyline->points.positions()) + " points");
  if (id) *id = added;
  return 1;
}

uint32_t DB_add_curve(const List<K_POINT>* points, bool closed) {
  if (!points) return 0;
  std::vector<K_POINT> copy;
  // Positions count from 1 and `len` is one past the last, hence the strict comparison. Positions
  // without a point are skipped, and fewer than two remaining points make no curve.
  for (uint32_t p = 1; p < points->len; ++p)
    if (const K_POINT* q = points->get(p)) copy.push_back(*q);
  if (copy.size() < 2) return 0;
  auto& db = host::session().db;
  // Curves draw from the same counter as machining elements, so the two do not get the same id.
  const uint32_t id = db.next_id++;
  host::session().curves[id] = {copy, closed};
  return id;
}

// Looks only among the session's curves, so the id of a machining element yields 0. The closed
// flag stored with the curve is passed on to the spline.
int16_t convert_E_Bsp(uint32_t id, Spline* out) {
  if (!out || host::should_fail("convert_E_Bsp")) return 0;
  auto& curves = host::session().curves;
  auto it = curves.find(id);
  if (it == curves.end()) return 0;
  List<K_POINT> points(uint32_t(it->second.first.size()));
  for (const K_POINT& p : it->second.first) points.append(p);
  return out->create(&points, it->second.second);
}
