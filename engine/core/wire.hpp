#pragma once
// The engine's polyline: a doubly linked chain of kez_coords nodes with one shared cursor, a
// cached XY box and a few flags. A closed wire repeats its first point as its last node; the
// segments are the pairs (node, next node). Nodes and the box belong to the wire.
//
// The cursor is a single position that every walking operation moves (searches, box, orientation,
// equality): callers put it back with first_node or first_segment before they walk.
#include <cstdint>
#include <vector>

#include "engine/core/box.hpp"
#include "engine/core/coords.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"

class kez_profile;
struct MCX_Lin_List;

class kez_wire {
 public:
  kez_coords* head = nullptr;
  kez_coords* tail = nullptr;
  kez_coords* cursor = nullptr;
  int cursor_index = -1;       // from the head; -1 while empty
  int count = 0;
  kez_box* box = nullptr;      // cached XY box (both z 0), null until asked
  int oriented = 0;            // set by the first needs_reversal of a closed wire
  int range_flag = 0;          // only the marked range becomes toolpath moves
  int number = -1;

  kez_wire() = default;
  // Every node of source in order (through append_node), a copy of its cached box, its oriented
  // and range flags; the cursor on the head. The number is not copied.
  kez_wire(const kez_wire& source);
  kez_wire& operator=(const kez_wire&) = delete;
  static kez_wire* copy_from(const kez_wire& source) { return new kez_wire(source); }

  // The virtual operations, in their fixed order.
  virtual ~kez_wire();
  // A segment is taken on an empty wire, or when its start meets the tail; b is appended unless
  // it equals a.
  virtual void add_segment_nodes(const kez_coords& a, const kez_coords& b);
  virtual void add_segment(const fm_position& a, const fm_position& b);
  // As add_segment, but a start that misses the tail is appended first (the gap becomes a
  // straight segment).
  virtual void add_segment_gap_nodes(const kez_coords& a, const kez_coords& b);
  virtual void add_segment_gap(const fm_position& a, const fm_position& b);
  // Appends a copy of n (owner number and kind kept) unless its point equals the tail. A node
  // appended drops the cached box.
  virtual void append_node(const kez_coords& n);
  // Appends a node of p unless p equals the tail.
  virtual void append_point(const fm_position& p);

  // Frees every node and the box; empty, cursor index -1, oriented flag 0.
  void clear();
  void clear_box();
  // Frees the tail and the cached box; the wire may become empty. A cursor on the tail moves to
  // the new tail.
  void remove_last();

  // Cursor walk; null or 0 when there is nothing to give (the cursor then stays).
  kez_coords* first_node();
  kez_coords* last_node();
  kez_coords* next_node();
  kez_coords* prev_node();
  int first_segment(kez_coords** a, kez_coords** b);
  int next_segment(kez_coords** a, kez_coords** b);
  int prev_segment(kez_coords** a, kez_coords** b);
  int last_segment(kez_coords** a, kez_coords** b);

  // Searches from the head; the cursor is left on the node found.
  kez_coords* find_node(const fm_position& p);
  kez_coords* range_start_node();  // first node of kind 11 or 33
  kez_coords* range_end_node();    // first node of kind 22 or 44

  // Applies the transform to every node and drops the cached box; cursor to the head. Null for
  // an empty wire.
  kez_wire* transform(const kez_transf* t);
  // Reverses the node order in place; kinds 1 and 3, and 11 and 22, are exchanged (33 and 44
  // are not). Cursor to the new head; the oriented flag stays.
  void reverse();
  // 1 when the wire has a node and head and tail are equal (a one-node wire counts as closed).
  int is_closed() const;
  // Sets every node's z, unless the head already has z within 1e-6.
  void set_z(double z);
  // The wire's number and every node's owner number; cursor to the head.
  void set_number(int n);
  // Sum of the 3D segment lengths.
  double length() const;

  // A copy of the cached XY box (computed on first request); the all-zero box for an empty wire.
  kez_box box_xy();
  int boxes_overlap(kez_wire& other);
  // Node of smallest x (ties within 1e-6 to the larger y; the first of equal candidates) and its
  // successor, wrapping over the closing point from the tail to the head's next. 0 when empty.
  int leftmost_vertex(kez_coords** v, kez_coords** s) const;
  int rightmost_vertex(kez_coords** v, kez_coords** s) const;
  // Unit normal of a closed wire from the corner at its leftmost vertex, else its rightmost;
  // (0, 0, 1) below three nodes.
  kez_unit_vector plane_normal() const;
  // 1 for an open wire. For a closed wire the first call sets the oriented flag and answers 1
  // when axis . normal is below 1e-6; later calls answer 0.
  int needs_reversal(const kez_vector& axis);
  // 1 when two closed wires have the same points in XY, whatever node each starts at. Orients
  // (and may reverse) both wires; compares the box areas one way only.
  int same_as(kez_wire& other);
  // For the first node equal to p: the node before it (before the tail for the head) and after
  // it (after the head for the tail). 0 when p is no node.
  int vertex_neighbours(const fm_position& p, kez_coords** prev, kez_coords** next) const;
  int vertex_neighbours(const kez_coords& node, kez_coords** prev, kez_coords** next) const;
  // 1 when p is a node of other and n equals one of its two neighbours there.
  static int is_neighbour_vertex(const fm_position& p, const kez_coords* n, const kez_wire& other);
  // The node nearest to p (the first of equally near ones) with its neighbours, wrapping to the
  // tail and head themselves. Null for an empty wire; the cursor ends on the head.
  kez_coords* nearest_vertex_neighbours(const fm_position& p, kez_coords** prev, kez_coords** next);

  // Inserts p into the first segment that contains it; 0 when empty, when p is a node already or
  // when no segment contains it.
  int insert_point(const fm_position& p);
  // Takes the wire as closed and restarts it at the node nearest to p (not when that is the head
  // or the tail). Count unchanged; cursor to the head.
  void start_at_nearest(const fm_position& p);
  // Drops each middle node q of consecutive p, q, r with |(p - q) x (p - r)| below 0.01, except
  // nodes of kind 11 and 22 and the nodes of an arc (kinds 1 to 3). Head and tail stay; the box is
  // left as it was. Between short segments the test drops nodes far off the line through their
  // neighbours: the outline moves (by up to 0.01 / |p - r|).
  void remove_collinear();
  // Drops each middle node that lies within 1e-6 of the line through its neighbours (the same walk,
  // the same marks kept): the outline stays where it is.
  void remove_straight_nodes();

  // Overlay of two closed, counter-clockwise, differently numbered wires in XY (profile_overlay.cpp).
  // Both wires change: the crossing points become nodes of both, boxes are cached and same_as may
  // reverse them. Results are new kez_profiles appended to list; every trace is bounded.
  //
  // The outline of the union (holes are lost). 1 when this call appended something; 0 when it
  // did not (with keep_apart_flag 1 also for wires that do not overlap or only touch).
  int unite(kez_wire& other, MCX_Lin_List* list, int keep_apart_flag);
  // The regions common to both; 1 when this call appended something, else 0.
  int common_area(kez_wire& other, MCX_Lin_List* list);
  // The regions of this wire outside other: 2 when nothing of this wire remains (the same wires,
  // this wire inside other, nothing traced), 1 when list received the result, and 1 with nothing
  // appended when, with nested_flag 1, other lies inside this wire. With cleanup the loops lose
  // their collinear points and need more than three nodes, else two.
  std::int16_t subtract(kez_wire& other, MCX_Lin_List* list, int nested_flag, int cleanup);
  // The XY crossings of segment s1-s2 with this wire's segments, appended to points unless
  // already there (3D, 1e-6); each takes the z of this wire's segment start.
  void segment_crossings(const fm_position& s1, const fm_position& s2, std::vector<fm_position>& points);
  // *overlap = boxes_overlap(other); 0 at once when they do not overlap. Else the crossings of
  // other's segments with this wire go to points; 1.
  int collect_crossings(kez_wire& other, std::vector<fm_position>& points, int* overlap);
  // 1 when the left side of segment a-b lies inside the wire (its midpoint, cast to the left).
  static int segment_side_inside(const fm_position& a, const fm_position& b, const kez_wire& wire);
  // Appends a profile to list when more than three of its nodes remain once its collinear points
  // are gone (remove_collinear); it loses only its nodes on the line through their neighbours
  // (remove_straight_nodes). Otherwise destroys it.
  static void finish_loop(kez_profile* profile, MCX_Lin_List* list);

  KEZ_POOLED(kez_wire)

 protected:
  // Links a new node after the tail and makes it tail and cursor.
  void link_at_tail(kez_coords* node);
  void cursor_to_head();
  // Removes each unmarked middle node for which drop(p, q, r) holds, p staying after a removal.
  template <class Test>
  void remove_middle_nodes(Test drop);
};
