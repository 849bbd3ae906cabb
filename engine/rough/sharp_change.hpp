#pragma once
// The corners that rest machining works on. A sharp-change element is a side of a face boundary
// along which the previous (larger) ball, probing from the neighbouring face into the face, came
// down with a sharp change: a concave corner where it had to leave material. The boundary record
// holds the elements of one run, in the order found.
#include <cstdint>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/rough/face_boundary.hpp"

class kez_wire;
class tool;
struct fm_grid;

// How a search for the change onto the face went.
struct face_change {
  int halvings = 0;
  bool reached_face = false;  // some drop of the bisection came to rest on the face
};

// A point of a corner's pencil line: where the rest cutter, probing alone across the element,
// comes onto the face. Not valid where it never does: near the end of a corner that meets a third
// face it rests on that face all the way across.
struct pencil_point {
  fm_position p;
  bool valid = false;
};

struct sharp_change_element : bound_elem {
  double face_width = 0.0;   // fallback width of the band on the probed face's side
  double other_width = 0.0;  // on the neighbouring face's side
  std::int32_t face = -1;           // the face that was probed
  std::int32_t neighbour_face = -1; // the face the previous cutter touched just before it
  MCX_Lin_List* inserted;    // PVERTEX records the element made (densify, insert_point); owned

  sharp_change_element() : inserted(new MCX_Lin_List()) {}
  // The side's points (the same records), inward vector, length and orientation flag.
  explicit sharp_change_element(const bound_elem& side);
  ~sharp_change_element() override;

  // 1 when the first and last points lie less than 1e-6 apart (3D).
  int is_closed() const;
  // Reverses the point order and toggles the orientation flag.
  void reverse();
  // Inserts points into segments longer in plan than R: a segment up to 4R long is cut into
  // whole-part(g / r) + 1 equal pieces, a longer one only near its ends, at steps of r over 2R
  // from each. Only the segments there were before the call are cut.
  void densify(double R, double r);
  // The horizontal unit vector across the element at point i, towards the probed face, and its
  // miter factor: at an inner point (and at the closing point of a closed element) the mean of
  // the two segment normals with f = sqrt(2 / (|nb . na| + 1)), at most sqrt 2; at an end of an
  // open element the end segment's normal with f = 1.
  kez_vector direction_at(int i, double& factor) const;
  // Inserts a point (owned) at share t of the segment from point i to i + 1; its index (i + 1).
  int insert_between(int i, double t);
  // Inserts a point (owned) at p to become point `index`.
  void insert_point(int index, const fm_position& p);
  // Takes out point i, one that insert_between or densify made.
  void remove_inserted(int i);

  // Where the probing cutter, moved from point i across the element (direction_at, over 1.05
  // radii times the factor), changes from the neighbouring face onto this element's face: found by
  // bisection of at most 20 halvings, the contact before the change into c1 and after it into c2.
  // Both contacts are then moved towards the axis of the rest cutter (the probing cutter when rest
  // is null) that touches where they lie. Returns the change point moved on by a hair (0.001)
  // onto the face; `change` tells how the search went (contact_lines.cpp).
  fm_position find_tool_contacts(int i, tool* probing, tool* rest, fm_position& c1, fm_position& c2,
                                 fm_grid* grid, face_change* change = nullptr) const;
  // Densifies the element (and follows its pencil line), then gives every point its two contacts
  // (find_tool_contacts with the previous cutter probing): copies into line 1 (the neighbouring
  // face's side) and line 2 (the probed face's side), fm_position records the caller owns.
  // Contacts that do not fit the previous cutter's size are replaced by points at the widths
  // carried from the point before; before the first point whose contacts fit, at that point's
  // widths (the stored widths when no point's contacts fit). Returns the widest plan distance
  // between a pair, or -1.0 for an element without points.
  double contact_lines(MCX_Lin_List* line1, MCX_Lin_List* line2, tool* previous, tool* rest, fm_grid* grid);
  // The pencil point of every point, after points were inserted wherever the rest cutter driven
  // straight between two pencil points would stray from the pencil line by more than half the
  // tolerance (ftol), and to find where the line ends (pencil_line.cpp).
  std::vector<pencil_point> follow_pencil_line(tool* rest, fm_grid* grid);
  // The plan distance of contact c from point i, negative when c lies behind the point across the
  // element. A fallback keeps the side of the contact it copies: on a wall, line 1 lies on the
  // probed face's side of the corner, and an unsigned width would put it inside the wall.
  double signed_width(int i, const fm_position& c) const;
  KEZ_POOLED(sharp_change_element)
};

struct sharp_change_boundary {
  MCX_Lin_List* elements;  // sharp_change_element, owned (not their points)

  sharp_change_boundary() : elements(new MCX_Lin_List()) {}
  ~sharp_change_boundary();
  sharp_change_boundary(const sharp_change_boundary&) = delete;
  sharp_change_boundary& operator=(const sharp_change_boundary&) = delete;

  int element_count() const { return elements->count; }
  sharp_change_element* element(int i) const {
    return static_cast<sharp_change_element*>(lin_item_at(elements, i));
  }
  void add(sharp_change_element* e) { lin_append(elements, e); }

  // Chains open elements end to end: after each open element comes the first later open one that
  // starts (or else ends, and is then reversed) where it ends. Closed elements stay where they are.
  void order_elements();
  // Removes (and frees) every element whose neighbouring face is in the list of face numbers.
  void drop_elements_next_to(MCX_Lin_List* faces);

  // The paths (new kez_wires, the caller's) of element i, appended to `paths`: passes along the
  // corner `step` apart (along the rest cutter's way across the band), one zig-zag across it at
  // `step`, or one pencil path over the valid points of the pencil line, none when it has none
  // (rest_passes.cpp).
  void passes_along_corner(int i, tool* previous, tool* rest, fm_grid* grid, double step, MCX_Lin_List* paths);
  void passes_across_corner(int i, tool* previous, tool* rest, fm_grid* grid, double step, MCX_Lin_List* paths);
  void pencil_pass(int i, tool* rest, fm_grid* grid, MCX_Lin_List* paths);
  KEZ_POOLED(sharp_change_boundary)
};

// A face list keeps face numbers in its pointer-sized items.
inline void* face_item(int face) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(face)); }
inline int item_face(const void* item) { return static_cast<int>(reinterpret_cast<std::intptr_t>(item)); }
// 1 when the face number is in the list.
int face_listed(MCX_Lin_List* faces, int face);
