#pragma once
// A toolpath region: one connected piece of a roughing level's clearing, the contours or strokes
// that the cutter machines in one go, in machining order. Spiral roughing makes spiral regions
// (nested rings, with child regions entered at bridge points on the parent's last contour),
// zig-zag roughing zig-zag regions (strokes and closed profiles). A stack level owns its regions.
//
// Every record comes from its own pool uncleared; the constructors set every field.
#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/rough_method_var.hpp"

// A bridge point on a parent contour and its distance along the parent's last contour.
struct kez_key_point {
  double x, y, z;
  double length;
  kez_key_point(double px, double py, double pz) : x(px), y(py), z(pz), length(0.0) {}
  fm_position point() const { return {x, y, z}; }
  KEZ_POOLED(kez_key_point)
};

// A plunge point of zig-zag roughing, kept in a pocket profile's entry list.
struct kez_drill_point {
  double x, y, z;
  int used;  // a deeper plunge below it replaces it
  kez_drill_point(double px, double py, double pz) : x(px), y(py), z(pz), used(0) {}
  KEZ_POOLED(kez_drill_point)
};

class kez_toolpath_region {
 public:
  MCX_Lin_List* closed_profiles;  // kez_profile, not owned; made on first use
  MCX_Lin_List* contours;         // kez_profile in machining order, owned; made on first use

  kez_toolpath_region();
  kez_toolpath_region(const kez_toolpath_region&) = delete;
  kez_toolpath_region& operator=(const kez_toolpath_region&) = delete;

  // The number of closed profiles (0 without a list).
  virtual int profile_count() const;
  // Deletes the contours and frees both lists (not the closed profiles).
  virtual ~kez_toolpath_region();

  void add_contour(kez_profile* contour);
  int contour_count() const { return contours != nullptr ? contours->count : 0; }
  kez_profile* contour_at(int i) const;
  kez_profile* last_contour() const { return contour_at(contour_count() - 1); }
  // 1 and a copy of the last point of the last contour; 0 for a region without contours.
  int last_point(fm_position& out) const;

  // Restarts each contour not marked entered at its point nearest to s (s taking the contour's z
  // first), s then becoming the contour's last point; with from_second, s starts as the first
  // contour's last point and the first contour keeps its start. Child regions follow, each with
  // from_second set (so each keeps starting at its bridge point).
  void restart_contours(fm_position& s, int from_second);

  KEZ_POOLED(kez_toolpath_region)

 protected:
  virtual void restart_child_regions(fm_position& s);
};

class kez_spiral_toolpath_region : public kez_toolpath_region {
 public:
  MCX_Lin_List* child_regions;  // kez_spiral_toolpath_region, owned; made on first use
  fm_position bridge;           // where the region is entered from its parent; zero at the top
  MCX_Lin_List* key_points;     // kez_key_point, owned; made on first use

  kez_spiral_toolpath_region();
  // Deletes every child region (recursively) and key point, then the base part.
  ~kez_spiral_toolpath_region() override;

  void add_child_region(kez_spiral_toolpath_region* child);
  void add_key_point(kez_key_point* key);
  int child_count() const { return child_regions != nullptr ? child_regions->count : 0; }
  kez_spiral_toolpath_region* child_at(int i) const;
  kez_key_point* key_point_at(int i) const;

  // Hands every contour of the region and of its child regions to the wire display.
  void show(double scale) const;
  // Orders the child regions by where they leave the parent: each key point's length along the
  // last contour (contour_length_to), shortest first (a stable sort: equal lengths keep their
  // order); each key point then takes the first child region left whose bridge point equals it.
  // Child regions that no key point takes are deleted.
  void order_children();

  KEZ_POOLED(kez_spiral_toolpath_region)

 protected:
  void restart_child_regions(fm_position& s) override;
};

class kez_zigzag_toolpath_region : public kez_toolpath_region {
 public:
  MCX_Lin_List* strokes;  // open kez_profile, not owned; made on first use

  kez_zigzag_toolpath_region();
  // Frees the stroke list (not the strokes), then the base part.
  ~kez_zigzag_toolpath_region() override;

  // Move every item of the list (left empty) into the stroke or closed-profile list.
  void add_strokes(MCX_Lin_List* list);
  void add_closed_profiles(MCX_Lin_List* list);
  // Fills the machining order from the strokes and closed profiles (zigzag_region_order.cpp).
  void order_region_profiles(const fm_position& s, fm_position& end, kez_profile* pocket, int ramp);

  KEZ_POOLED(kez_zigzag_toolpath_region)

 private:
  void order_closed(const fm_position& s, fm_position& end);
  kez_profile* nearest_closed(const fm_position& s);
  void order_strokes(const fm_position& s, fm_position& end, kez_profile* pocket, int ramp);
  kez_profile* nearest_stroke(const fm_position& end);
  void take_stroke(kez_profile* stroke, bool reverse, fm_position& end, kez_profile* pocket, int ramp);
};

// 0 when the point equals the contour's first point (within 1e-6); else the 3D length along the
// contour up to and including the first segment that ends at the point, or the whole length when
// none does (also 0 for a null contour).
double contour_length_to(const kez_key_point& key, const kez_profile* contour);

// Restarts every region of the list (kez_toolpath_region items) in order, s carried from each to
// the next. The record is not read.
void restart_region_list(MCX_Lin_List* regions, const kez_rough_mthd_var* rough, fm_position& s);
