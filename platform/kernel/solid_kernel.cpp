/*
 * Keeps solids, lists of doubles, attributes and planned failures in one process-wide state and
 * answers the kernel calls from it. Solids, their faces, lists and attributes draw their tags from
 * one counter, so a tag names one thing at most until the state is reset. Calls that return an
 * error code first ask whether a failure was planned for them, then look up their tags. Rendering
 * takes its tolerances from the double lists and hands triangles to whatever callbacks the
 * installed table holds.
 */
#include "platform/kernel/solid_kernel.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/kernel/kernel_entities.hpp"
#include "platform/kernel/mesh.hpp"

namespace {

struct Attribute {
  // Tag of a solid or of one of its faces; kernel_find_attribute accepts both.
  uint32_t owner = 0;
  int definition = 0;
};

struct KernelState {
  uint32_t next_tag = 1;
  std::map<uint32_t, kernel::Solid> solids;
  std::map<uint32_t, std::vector<double>> double_lists;
  std::map<uint32_t, Attribute> attributes;
  std::map<std::string, std::pair<int, int>> failures;  // call -> (calls left, error)
  KernelGoTable table{};
};

// The default callbacks accept everything and drop it, so rendering without an installed table
// still succeeds and counts the triangles.
void own_output(const int*, const double*, int* error) { *error = 0; }
void own_segment(int, uint32_t, int* error) { *error = 0; }

KernelGoTable own_table() {
  // Value initialisation leaves the entries that are not set below null.
  KernelGoTable t{};
  t.entries[kernel_go_output_segment] = reinterpret_cast<void*>(&own_output);
  t.entries[kernel_go_open_segment] = reinterpret_cast<void*>(&own_segment);
  t.entries[kernel_go_close_segment] = reinterpret_cast<void*>(&own_segment);
  return t;
}

// Built on first use and never destroyed, so the state can still be used while other static
// objects are torn down at exit.
KernelState& state() {
  static KernelState* s = [] {
    auto* k = new KernelState;  // lives for the process
    k->table = own_table();
    return k;
  }();
  return *s;
}

// The injected error of this call of `call`, or 0.
int injected(const char* call) {
  auto& failures = state().failures;
  auto it = failures.find(call);
  // Counts down on every call that has a planned failure. With n = 2 the first call goes from 2 to
  // 1 and passes, the second reaches 0 and fails; the entry is then erased, so the third passes
  // again.
  if (it == failures.end() || --it->second.first > 0) return 0;
  const int error = it->second.second;
  failures.erase(it);
  return error;
}

// Numbers the solid first and its faces next, in order. After a reset, a solid with six faces gets
// tag 1 and its faces 2 to 7.
uint32_t add_solid(kernel::Solid solid) {
  KernelState& s = state();
  solid.tag = s.next_tag++;
  for (kernel::Face& f : solid.faces) f.key = s.next_tag++;
  const uint32_t tag = solid.tag;
  s.solids[tag] = std::move(solid);
  return tag;
}

// The pointer refers into the map. Adding other solids leaves it valid, but kernel_reset does not.
const kernel::Solid* find_solid(uint32_t tag) {
  auto it = state().solids.find(tag);
  return it == state().solids.end() ? nullptr : &it->second;
}

// Chord tolerance and angle from the facet options (the first chord option found).
void facet_limits(int options, const int* codes, const uint32_t* tags, double& chord, double& angle) {
  // Both stay 0 when no chord option names a known list of at least two values.
  chord = 0;
  angle = 0;
  for (int i = 0; i < options; ++i) {
    if (codes[i] != facet_option_chord) continue;
    auto it = state().double_lists.find(tags[i]);
    if (it != state().double_lists.end() && it->second.size() >= 2) {
      chord = it->second[0];
      angle = it->second[1];
    }
  }
}

}  // namespace

namespace kernel {

uint32_t new_tag() { return state().next_tag++; }

int injected_error(const char* call) { return injected(call); }

// Searches every solid, as faces have no index of their own. The pointer lasts as long as the
// solid stays in the state.
const Face* find_face(uint32_t tag) {
  for (const auto& [solid_tag, solid] : state().solids)
    for (const Face& f : solid.faces)
      if (f.key == tag) return &f;
  return nullptr;
}

}  // namespace kernel

int kernel_get_go_table(KernelGoTable* table) {
  if (int e = injected("kernel_get_go_table")) return e;
  if (!table) return 1;
  *table = state().table;
  return 0;
}

int kernel_set_go_table(const KernelGoTable* table) {
  if (int e = injected("kernel_set_go_table")) return e;
  if (!table) return 1;
  // The table is copied, so the caller's own may go away afterwards.
  state().table = *table;
  return 0;
}

int kernel_check_solid(uint32_t solid, int, int* result, int) {
  // Cleared before anything can fail, so a failed call never leaves an old verdict behind.
  if (result) *result = 0;
  if (int e = injected("kernel_check_solid")) return e;
  const kernel::Solid* s = find_solid(solid);
  if (!s) return 2;
  if (result) *result = kernel::is_valid(*s) ? 1 : 0;
  return 0;
}

int kernel_solid_box(uint32_t solid, double box[6], int* error) {
  int e = injected("kernel_solid_box");
  const kernel::Solid* s = find_solid(solid);
  // A planned failure takes precedence over the missing solid's code 2. The box is written only on
  // success.
  if (!e && !s) e = 2;
  if (error) *error = e;
  if (e) return e;
  kernel::bounding_box(*s, box);
  return 0;
}

int kernel_find_attribute(uint32_t solid, int definition, uint32_t* attribute) {
  if (int e = injected("kernel_find_attribute")) return e;
  const kernel::Solid* s = find_solid(solid);
  if (!s) return 2;
  // The map runs in tag order, so of several matches the one made first is found.
  for (const auto& [tag, a] : state().attributes) {
    if (a.definition != definition) continue;
    bool on_solid = a.owner == solid;
    for (const kernel::Face& f : s->faces) on_solid = on_solid || a.owner == f.key;
    if (on_solid) {
      if (attribute) *attribute = tag;
      return 0;
    }
  }
  return 3;  // none
}

int kernel_delete_attribute(uint32_t attribute, int, int, int* out) {
  if (out) *out = 0;
  if (int e = injected("kernel_delete_attribute")) return e;
  return state().attributes.erase(attribute) ? 0 : 2;
}

int kernel_add_attribute(uint32_t face, int definition, uint32_t* attribute) {
  if (int e = injected("kernel_add_attribute")) return e;
  KernelState& s = state();
  const uint32_t tag = s.next_tag++;
  s.attributes[tag] = {face, definition};
  if (attribute) *attribute = tag;
  return 0;
}

uint32_t kernel_make_double_list(int count, const double* values) {
  KernelState& s = state();
  const uint32_t tag = s.next_tag++;
  // A negative count gives an empty list instead of a reversed range.
  s.double_lists[tag] = std::vector<double>(values, values + std::max(count, 0));
  return tag;
}

int kernel_render_facets(int options, const int* codes, const uint32_t* tags, uint32_t solid, int* out, int* error) {
  if (out) *out = 0;
  int e = injected("kernel_render_facets");
  const kernel::Solid* s = find_solid(solid);
  if (!e && !s) e = 2;
  if (e) {
    if (error) *error = e;
    return e;
  }
  double chord = 0, angle = 0;
  facet_limits(options, codes, tags, chord, angle);
  // Works on a copy, so a callback that installs another table does not change the rendering under
  // way.
  const KernelGoTable table = state().table;
  auto output = reinterpret_cast<KernelOutputSegment>(table.entries[kernel_go_output_segment]);
  auto open = reinterpret_cast<KernelOpenSegment>(table.entries[kernel_go_open_segment]);
  auto close = reinterpret_cast<KernelCloseSegment>(table.entries[kernel_go_close_segment]);
  int status = 0;
  // Open and output callbacks share this status, and the first non-zero value ends the rendering
  // and becomes the result.
  open(kernel_segment_body, s->tag, &status);
  for (const kernel::Face& face : s->faces) {
    if (status) break;
    open(kernel_segment_face, face.key, &status);
    if (status) break;
    std::vector<kernel::Triangle> triangles = kernel::facet(face, chord, angle);
    for (const kernel::Triangle& t : triangles) {
      const int info[2] = {kernel_segment_face, kernel_primitive_triangle};
      // The three corners lie one after another, so the callback reads nine doubles from the
      // first.
      output(info, &t.corner[0][0], &status);
      if (status) break;
      // Counts accepted triangles only: if the third one is refused, the count stays at 2.
      if (out) ++*out;
    }
    // Closing reports into its own variable, so it cannot overwrite the error that stopped the
    // triangles. A face whose open was refused is not closed, while the body always is.
    int closed = 0;
    close(kernel_segment_face, face.key, &closed);
  }
  int closed = 0;
  close(kernel_segment_body, s->tag, &closed);
  if (error) *error = status;
  return status;
}

uint32_t kernel_make_box(const double low[3], const double high[3]) { return add_solid(kernel::make_box(low, high)); }

uint32_t kernel_make_cylinder(const double base_centre[3], double radius, double height) {
  // Written as negations so that NaN is refused too. Tags start at 1, which leaves 0 free to mean
  // no solid.
  if (!(radius > 0) || !(height > 0)) return 0;
  return add_solid(kernel::make_cylinder(base_centre, radius, height));
}

uint32_t kernel_make_sphere_on_plate(const double centre[3], double radius) {
  if (!(radius > 0)) return 0;
  return add_solid(kernel::make_sphere_on_plate(centre, radius));
}

uint32_t kernel_read_stl(const std::string& path, double scale, std::string* error) {
  kernel::Solid solid;
  std::string why;
  if (!kernel::read_stl(path, scale, solid, why)) {
    if (error) *error = why;
    return 0;
  }
  return add_solid(std::move(solid));
}

bool kernel_solid_exists(uint32_t solid) { return find_solid(solid) != nullptr; }

int kernel_solid_face(uint32_t solid, int number, uint32_t* face) {
  if (int e = injected("kernel_solid_face")) return e;
  const kernel::Solid* s = find_solid(solid);
  // The test for number < 1 must come before the cast, which would turn a negative number into a
  // huge one.
  if (!s || number < 1 || size_t(number) > s->faces.size()) return kernel_error_no_entity;
  if (face) *face = s->faces[size_t(number) - 1].key;
  return 0;
}

// A second plan for the same call replaces the first.
void kernel_fail_call(const std::string& call, int error_code, int n) { state().failures[call] = {n, error_code}; }

void kernel_reset() {
  KernelState& s = state();
  s.solids.clear();
  s.double_lists.clear();
  s.attributes.clear();
  s.failures.clear();
  s.table = own_table();
  // Tags repeat after a reset, so one kept from before may name something new. The maps have to be
  // emptied along with the counter.
  s.next_tag = 1;
  kernel::forget_curve_entities();
}
