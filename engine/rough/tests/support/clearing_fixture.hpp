#pragma once
// What the tests of pocket clearing and its output share: a spiral roughing record made as the
// method entry makes it, the recording frame with the progress texts, the run's stock contour in
// rough_context (restored afterwards), and readers of regions and contours.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/tests/support/recording_frame.hpp"
#include "engine/core/tests/support/wire_shapes.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/rough/toolpath_region.hpp"

struct clearing_settings {
  double step_over = 3.0, z_step = 2.0, allowance = 0.0, clearance = 50.0, feed_distance = 2.0;
  int milling_style = 0, island_offset = 0;
};

// A record of the settings at scale 1 (its box a 100 mm cube at the origin); the caller's.
kez_rough_mthd_var* clearing_record(const clearing_settings& settings = {});

// While it lives: rough_context holds a copy of the stock contour (null: none), the frame records
// lines with "contour %d %d" as progress text, and the pocketing library's settings are fresh.
class clearing_scope {
 public:
  explicit clearing_scope(const std::vector<xyz>& stock = {});
  ~clearing_scope();
  clearing_scope(const clearing_scope&) = delete;
  clearing_scope& operator=(const clearing_scope&) = delete;
  recording_frame frame;
};

// Regions and contours as lists that delete what they hold.
class region_list {
 public:
  region_list();
  ~region_list();
  region_list(const region_list&) = delete;
  region_list& operator=(const region_list&) = delete;
  MCX_Lin_List* list() const { return list_; }
  int count() const { return list_->count; }
  kez_spiral_toolpath_region* at(int i) const;

 private:
  MCX_Lin_List* list_;
};

class profile_list {
 public:
  profile_list();
  ~profile_list();
  profile_list(const profile_list&) = delete;
  profile_list& operator=(const profile_list&) = delete;
  MCX_Lin_List* list() const { return list_; }
  int count() const { return list_->count; }
  kez_profile* at(int i) const;
  void add(kez_profile* p) const;

 private:
  MCX_Lin_List* list_;
};

// 1 when every node of inner lies inside outer (ray along +x).
bool nodes_inside(const kez_wire& outer, const kez_wire& inner);
// The signed XY area (positive counter-clockwise).
double signed_area(const kez_wire& w);
// Every contour of the region and its child regions, depth first.
int contour_total(const kez_spiral_toolpath_region& region);
