// The host's side of the element classes: a UserDefElement is a polyline kept in a UserDefData
// buffer. An element owns the buffer it made; copies made by the copy constructor share it and
// never free it.
#include "platform/host/user_elements.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/host/host_constants.hpp"
#include "platform/host/host_session.hpp"

namespace {

// Each buffer with the element that made it.
std::map<const void*, const UserDefElement*>& owners() {
  // Never destroying the map keeps it usable for elements that are themselves destroyed at program
  // exit.
  static auto* m = new std::map<const void*, const UserDefElement*>;  // lives for the process
  return *m;
}

// The cast is unchecked, so the buffer must really be a UserDefData. A null buffer gives null,
// which callers test before use. Positions in the list count from 1.
const List<K_POINT>* points_of(const void* buffer) {
  return buffer ? &static_cast<const UserDefData*>(buffer)->points : nullptr;
}
List<K_POINT>* points_of(void* buffer) { return buffer ? &static_cast<UserDefData*>(buffer)->points : nullptr; }

double dot(const K_POINT& a, const K_POINT& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
K_POINT minus(const K_POINT& a, const K_POINT& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
K_POINT along(const K_POINT& a, const K_POINT& d, double t) { return {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z}; }
double distance(const K_POINT& a, const K_POINT& b) { return std::sqrt(dot(minus(a, b), minus(a, b))); }

// The first nine numbers are a 3 by 3 matrix row by row, and the last three are a shift added
// afterwards. With the identity and m[9] = 5, the point (1, 0, 0) becomes (6, 0, 0).
K_POINT transformed(const K_POINT& p, const double m[12]) {
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[9], m[3] * p.x + m[4] * p.y + m[5] * p.z + m[10],
          m[6] * p.x + m[7] * p.y + m[8] * p.z + m[11]};
}

// The product is a true distance only when the normal has length 1, since it is not scaled here. A
// point exactly at the tolerance passes, and so does an empty list.
bool on_plane(const List<K_POINT>& points, const K_POINT& origin, const K_POINT& normal) {
  for (uint32_t p = 1; p <= points.positions(); ++p)
    if (std::fabs(dot(minus(*points.get(p), origin), normal)) > toll_testp) return false;
  return true;
}

}  // namespace

// The base class has nothing to save and reports 0; UserDefElement overrides this.
int16_t GeoObject::SaveToStruct(void*) const { return 0; }

// The element gets a buffer of its own, with the points copied, or with none when `buffer` is
// null.
UserDefElement::UserDefElement(const void* buffer) { SetBuffer(buffer); }

UserDefElement::~UserDefElement() {
  auto it = owners().find(buffer_);
  // A copy holds the same pointer but is not the registered maker, so it leaves without freeing.
  // The maker does free the buffer, so its copies must not be used after it is gone.
  if (it == owners().end() || it->second != this) return;
  owners().erase(it);
  delete static_cast<UserDefData*>(buffer_);
}

// Replaces the element's points by a copy of those in `buffer`. An element that shared another's
// buffer leaves that one alone and becomes the maker of the new one.
void UserDefElement::SetBuffer(const void* buffer) {
  auto* copy = new UserDefData;
  // The points are copied before the old buffer is freed, so passing the element's own buffer
  // works.
  if (const List<K_POINT>* from = points_of(buffer)) copy->points = *from;
  auto it = owners().find(buffer_);
  if (it != owners().end() && it->second == this) {
    owners().erase(it);
    delete static_cast<UserDefData*>(buffer_);
  }
  buffer_ = copy;
  owners()[copy] = this;
}

// Counts the buffers made and not yet freed; shared copies add nothing.
int user_element_buffers() { return int(owners().size()); }

void UserDefElement::DebugOutput(const char* text) const {
  const List<K_POINT>* p = points_of(buffer_);
  host::session().debug_output += "element " + std::string(text ? text : "") + ": " +
                                  std::to_string(p ? p->positions() : 0) + " points\n";
}

// Gives the box along the axes. It starts from the first point and grows over the rest, so at
// least one point is needed; otherwise it returns 0 and leaves both outputs alone.
int16_t UserDefElement::bbox(K_POINT* min, K_POINT* max) const {
  const List<K_POINT>* p = points_of(buffer_);
  if (!p || !p->positions() || !min || !max) return 0;
  *min = *max = *p->get(1);
  for (uint32_t i = 2; i <= p->positions(); ++i) {
    const K_POINT& q = *p->get(i);
    *min = {std::min(min->x, q.x), std::min(min->y, q.y), std::min(min->z, q.z)};
    *max = {std::max(max->x, q.x), std::max(max->y, q.y), std::max(max->z, q.z)};
  }
  return 1;
}

int16_t UserDefElement::coplaner(const K_WORKPLANE* w) const {
  const List<K_POINT>* p = points_of(buffer_);
  return p && w && on_plane(*p, w->origin, w->normal) ? 1 : 0;
}

int16_t UserDefElement::coplaner(const K_PLANE* plane) const {
  const List<K_POINT>* p = points_of(buffer_);
  return p && plane && on_plane(*p, plane->origin, plane->normal) ? 1 : 0;
}

int16_t UserDefElement::frenet_frame(double t, K_POINT frame[3]) const {
  K_POINT d[2];
  if (!frame || !point_derivatives(t, d)) return 0;
  // This is the vector from start to end, neither scaled to length 1 nor dependent on t.
  frame[0] = d[0];
  frame[1] = frame[2] = K_POINT{0, 0, 0};  // a polyline has no curvature
  return 1;
}

// Adds to what `out` already holds. If an append fails, the points added before it stay there.
int16_t UserDefElement::get_points(List<K_POINT>* out) const {
  const List<K_POINT>* p = points_of(buffer_);
  if (!p || !out) return 0;
  for (uint32_t i = 1; i <= p->positions(); ++i)
    if (!out->append(*p->get(i))) return 0;
  return 1;
}

// With a single point, start and end are the same.
int16_t UserDefElement::get_start_end_point(K_POINT* start, K_POINT* end) const {
  const List<K_POINT>* p = points_of(buffer_);
  if (!p || !p->positions() || !start || !end) return 0;
  *start = *p->get(1);
  *end = *p->get(p->positions());
  return 1;
}

// Here t is a share of the length, limited to 0 to 1. For (0,0,0), (3,0,0), (3,1,0) the length is
// 4, so t = 0.5 leaves 2 to walk, which is 2/3 of the first piece and gives (2,0,0).
int16_t UserDefElement::get_virtual_parametric_point(double t, K_POINT* out) const {
  const List<K_POINT>* p = points_of(buffer_);
  const double total = length();
  if (!p || !out || !p->positions()) return 0;
  double left = std::clamp(t, 0.0, 1.0) * total;
  for (uint32_t i = 1; i < p->positions(); ++i) {
    const double piece = distance(*p->get(i), *p->get(i + 1));
    // Repeated points make a piece of length 0, which is skipped to avoid dividing by zero.
    if (left <= piece && piece > 0) {
      *out = along(*p->get(i), minus(*p->get(i + 1), *p->get(i)), left / piece);
      return 1;
    }
    // If rounding leaves a small rest after the last piece, or all points coincide, the loop runs
    // out and the last point is the answer.
    left -= piece;
  }
  *out = *p->get(p->positions());
  return 1;
}

double UserDefElement::length() const {
  const List<K_POINT>* p = points_of(buffer_);
  double total = 0;
  // Adds the pieces between neighbours without closing the line. No buffer, no points or one point
  // gives 0.
  for (uint32_t i = 1; p && i < p->positions(); ++i) total += distance(*p->get(i), *p->get(i + 1));
  return total;
}

int16_t UserDefElement::matst_transform(const double matrix[12]) { return mat_transform(matrix); }

// Changes the points in place, so copies that share the buffer see the change too, as with the
// other methods that edit the list.
int16_t UserDefElement::mat_transform(const double matrix[12]) {
  List<K_POINT>* p = points_of(buffer_);
  if (!p || !matrix) return 0;
  for (uint32_t i = 1; i <= p->positions(); ++i) p->set(i, transformed(*p->get(i), matrix));
  return 1;
}

// Builds triangles from the first point and each pair of neighbours, and takes the first that is
// not flat. For (0,0,0), (1,0,0), (2,0,0), (2,1,0) the first product is zero and the next is
// (0,0,2), scaled to the normal (0,0,1). Further points are not tested; coplaner does that.
int16_t UserDefElement::plane(K_PLANE* out) const {
  const List<K_POINT>* p = points_of(buffer_);
  if (!p || !out || p->positions() < 3) return 0;
  const K_POINT& a = *p->get(1);
  for (uint32_t i = 2; i < p->positions(); ++i) {
    const K_POINT u = minus(*p->get(i), a), v = minus(*p->get(i + 1), a);
    K_POINT n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double l = std::sqrt(dot(n, n));
    if (l > toll_testp) {
      out->origin = a;
      out->normal = {n.x / l, n.y / l, n.z / l};
      return 1;
    }
  }
  return 0;
}

// The parameter is ignored: the first derivative is the line from start to end for any t, and the
// second is zero. A closed polyline therefore gives a zero vector.
int16_t UserDefElement::point_derivatives(double, K_POINT derivatives[2]) const {
  K_POINT start{}, end{};
  if (!derivatives || !get_start_end_point(&start, &end)) return 0;
  derivatives[0] = minus(end, start);
  derivatives[1] = K_POINT{0, 0, 0};
  return 1;
}

int16_t UserDefElement::project_onto_plane(const K_PLANE* plane) {
  List<K_POINT>* p = points_of(buffer_);
  if (!p || !plane) return 0;
  const double l = std::sqrt(dot(plane->normal, plane->normal));
  // Written this way, the test refuses a NaN length as well as a zero one.
  if (!(l > 0)) return 0;
  const K_POINT n{plane->normal.x / l, plane->normal.y / l, plane->normal.z / l};
  for (uint32_t i = 1; i <= p->positions(); ++i) {
    const K_POINT q = *p->get(i);
    // Moves the point back along the unit normal by its signed distance. With origin (0,0,1) and
    // normal (0,0,2), the point (4,5,3) is 2 above the plane and becomes (4,5,1).
    p->set(i, along(q, n, -dot(minus(q, plane->origin), n)));
  }
  return 1;
}

int16_t UserDefElement::project_point_onto(const K_POINT* point, K_POINT* out) const {
  double t = 0;
  // The second call runs only when the first has set t, and turns that share of the length back
  // into a point.
  return project_point_on(point, &t) && get_virtual_parametric_point(t, out);
}

// Finds the nearest place on each piece and returns it as a share of the whole length. On (0,0,0),
// (3,0,0), (3,1,0), the point (2,-1,0) has s = 2/3 on the first piece with a gap of 1, so t = 2/4
// = 0.5; the second piece is farther away.
int16_t UserDefElement::project_point_on(const K_POINT* point, double* t) const {
  const List<K_POINT>* p = points_of(buffer_);
  const double total = length();
  if (!p || !point || !t || p->positions() < 2 || !(total > 0)) return 0;
  double best = INFINITY, walked = 0;
  for (uint32_t i = 1; i < p->positions(); ++i) {
    const K_POINT a = *p->get(i), d = minus(*p->get(i + 1), a);
    const double piece2 = dot(d, d);
    // Limiting s keeps the place within the piece, and a piece of length 0 counts as its start
    // point.
    const double s = piece2 > 0 ? std::clamp(dot(minus(*point, a), d) / piece2, 0.0, 1.0) : 0;
    const double gap = distance(*point, along(a, d, s));
    // Of equally near places the first along the line wins.
    if (gap < best) {
      best = gap;
      *t = (walked + s * std::sqrt(piece2)) / total;
    }
    walked += std::sqrt(piece2);
  }
  return 1;
}

int16_t UserDefElement::reverse() {
  List<K_POINT>* p = points_of(buffer_);
  if (!p) return 0;
  for (uint32_t a = 1, b = p->positions(); a < b; ++a, --b) {
    // Both points are copied before either is set, because set overwrites what get points to. The
    // middle point of an odd count stays in place.
    const K_POINT pa = *p->get(a), pb = *p->get(b);
    p->set(a, pb);
    p->set(b, pa);
  }
  return 1;
}

int16_t UserDefElement::validate() const {
  const List<K_POINT>* p = points_of(buffer_);
  // Two points are the least that make a line, the same minimum project_point_on asks for.
  return p && p->positions() >= 2 ? 1 : 0;
}

int16_t UserDefElement::SaveToStruct(void* out) const { return CopyToBuffer(out); }

// Unlike the copy constructor, this makes a separate buffer, so the clone can outlive the
// original. The caller must delete it.
UserDefElement* UserDefElement::Clone() const { return new UserDefElement(buffer_); }

// Empties the list but keeps the buffer and its maker, so the element can be filled again.
int16_t UserDefElement::Reset() {
  List<K_POINT>* p = points_of(buffer_);
  if (p) p->clear();
  return p ? 1 : 0;
}

int16_t UserDefElement::CopyToBuffer(void* out) const {
  const List<K_POINT>* p = points_of(buffer_);
  if (!p || !out) return 0;
  // Assigns to an existing list, so `out` must be a constructed UserDefData and not raw memory.
  // Its former points are replaced.
  static_cast<UserDefData*>(out)->points = *p;
  return 1;
}

int16_t UserDefElement::IsSupported(int) const { return 1; }
