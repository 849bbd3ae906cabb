#pragma once
// Toolpath records: a toolpath is a list of segments, a segment a list of locations. A location is
// a plain kez_cutter_tip or a cutter_location; its flags byte holds the point class in bits 4-7
// (bits 0-3 are carried along and never interpreted).
#include <cstdint>

#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"
#include "engine/core/transform.hpp"

// Point classes: the move that leads into a location.
enum kez_point_class : int {
  kez_class_cut = 0,
  kez_class_retract = 1,        // straight up by the retract distance
  kez_class_clearance = 2,      // at the clearance height
  kez_class_over_start = 3,     // over the next start point
  kez_class_plunge = 4,         // down to the next start (plunge or ramp)
  kez_class_before_retract = 5, // last point before a retract
  kez_class_model_link = 6,
  kez_class_gap = 7,            // no valid contact
  kez_class_moderate_slope = 8,
  kez_class_steep_slope = 9,
};

class kez_cutter_tip {
 public:
  fm_position position;
  std::uint8_t flags = 0;

  explicit kez_cutter_tip(const fm_position& point) : position(point) {}
  virtual ~kez_cutter_tip() = default;
  // The point the virtual accessors give: the position here, the second point of a location.
  virtual void get_position(fm_position& out) const { out = position; }
  virtual double x() const { return position.x; }
  virtual double y() const { return position.y; }
  virtual double z() const { return position.z; }
  // Transforms the record in place (its position; a cutter_location also its second point) and
  // returns a new copy of the result.
  virtual kez_cutter_tip* transform(const kez_transf* t);

  int point_class() const { return flags >> 4; }
  void set_point_class(int point_class) {
    flags = static_cast<std::uint8_t>((flags & 0x0F) | ((point_class & 0x0F) << 4));
  }
  KEZ_POOLED(kez_cutter_tip)

 protected:
  kez_cutter_tip(const kez_cutter_tip&) = default;
};

class cutter_location : public kez_cutter_tip {
 public:
  fm_position second;
  MCX_Lin_List* positions;  // owned fm_position records
  std::int32_t face = -1;   // FM_FACE number, -1 for none

  // Base point, second point and face; an empty position list.
  cutter_location(const fm_position& base, const fm_position& second_point, std::int32_t face_number = -1);
  // Base point, flags, second point and face copied; new copies of the source's positions.
  cutter_location(const cutter_location& source);
  cutter_location& operator=(const cutter_location&) = delete;
  ~cutter_location() override;

  void get_position(fm_position& out) const override { out = second; }
  double x() const override { return second.x; }
  double y() const override { return second.y; }
  double z() const override { return second.z; }
  kez_cutter_tip* transform(const kez_transf* t) override;
  KEZ_POOLED(cutter_location)
};

struct toolpath_seg {
  MCX_Lin_List* points;           // kez_cutter_tip records in machining order
  std::int16_t pass_number = 0;   // set by the z-level and roughing code
  std::int16_t reserved_a = 0;
  std::int16_t reserved_b = 0;

  toolpath_seg();
  toolpath_seg(const toolpath_seg&) = delete;
  toolpath_seg& operator=(const toolpath_seg&) = delete;

  int count() const { return points != nullptr ? points->count : 0; }
  // The location at i, or null.
  kez_cutter_tip* at(int i) const;
  void append(kez_cutter_tip* location) { lin_append(points, location); }
  // 0 when there is no point list; else deletes every location and frees the list; 1.
  int free_points();
  KEZ_POOLED(toolpath_seg)
};

struct fm_toolpath {
  MCX_Lin_List* segments;  // toolpath_seg records in machining order

  fm_toolpath();
  fm_toolpath(const fm_toolpath&) = delete;
  fm_toolpath& operator=(const fm_toolpath&) = delete;

  toolpath_seg* first_segment() const;
  toolpath_seg* last_segment() const;
  // Null when i < 0, i >= count or the list is empty.
  toolpath_seg* segment_at(int i) const;
  int segment_count() const { return segments != nullptr ? segments->count : 0; }
  void add_segment(toolpath_seg* segment);
  // Takes segment i out of the list (not freed).
  void remove_segment(int i);
  // Moves every segment of other to the end of this toolpath, in order; other keeps its empty list.
  void take_segments(fm_toolpath* other);
  // Divides every base point and second point by s. Nothing when |s| < 1e-6.
  void unscale(double s);
  // 0 when there is no list; else frees every segment with its locations and the list; 1.
  int free_segments();
  KEZ_POOLED(fm_toolpath)
};
