#pragma once
// A point cutter for tests of the patterns and the drive-path loop: it rests on the plane of the
// highest facet under its axis point and walks a stroke with the stepping rules every cutter
// shares (the accepted 3D step, halving on a too steep step, the minimum forward step, lifted or
// gap points without contact, the face stop). Its reference point is its tip.
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/engine_parameters.hpp"
#include "engine/core/frame_services.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"

class point_cutter : public tool {
 public:
  // clearance: the clearance height; feed: the feed distance; r: the footprint radius.
  explicit point_cutter(double clearance = 30.0, double feed = 2.0, double r = 0.5)
      : tool(2 * r, 50, r, 0, 0, 0, 0, 0, 1, clearance, feed, 0.01, 1) {
    radius = step_radius = r;
    squared_radius = r * r;
  }

  int positions = 0;  // cut_at calls
  double slope_step = 0.0;  // what step_for_slope answers (times the slope in degrees when set)
  int slope_calls = 0;

  double step_for_slope(double angle) override {
    ++slope_calls;
    return slope_step * (1.0 + angle);
  }

  int drop_on_facets() override {
    int result = 0;
    PFACET** items = list_a.count > 0 ? list_a.items : list_b.items;
    const int n = list_a.count > 0 ? list_a.count : list_b.count;
    for (int i = 0; i < n; ++i) {
      PFACET* f = items[i];
      if (f->classify_point_xy(fm_position(x, y, 0)) != 0 || std::fabs(f->normal.z) < 1e-9)
        continue;
      const fm_position p0 = f->corner_point(0);
      const double h =
          p0.z - (f->normal.x * (x - p0.x) + f->normal.y * (y - p0.y)) / f->normal.z;
      if (h >= contact_height) {
        contact_height = h;
        contact_facet = f;
        contact_point.set(x, y, h);
        result = 1;
      }
    }
    retire_candidates();
    return result;
  }

  int cut_at(driver* pattern, fm_grid* grid, toolpath_seg* /*previous*/, toolpath_seg* segment,
             int no_stop, int& go_on, int& wall_stop) override {
    ++positions;
    reset_contact();
    contact_facet = nullptr;
    cell_range();
    int code = drop_on_cells(grid);
    clear_candidates();
    const kez_cutter_tip* last = segment->count() > 0 ? segment->at(segment->count() - 1) : nullptr;
    const double f = pattern->advance_length;
    const double s = std::sqrt(pattern->squared_step);
    int point_class = kez_class_cut;
    double tip = contact_height;
    if (code == 1) {
      const double dz = last != nullptr ? tip - last->position.z : 0.0;
      const double d2 = last != nullptr ? dz * dz + f * f : pattern->squared_step;
      int accepted = pattern->squared_step + 1e-6 > d2;
      double next = accepted ? (f > 1e-6 ? 0.75 * s * std::cos(std::atan(dz / f)) : f) : f / 2;
      if (pattern->min_forward_step > next) {
        accepted = 1;
        next = next > 1e-6 ? 0.75 * s * std::cos(std::atan(dz / next)) : 0.75 * pattern->forward_step;
      }
      pattern->advance_length = next;
      if (!accepted) {
        go_on = 1;
        return 1;
      }
    } else {
      if (keep_previous_height == 0 || last == nullptr) {
        tip = clearance_height;
        point_class = kez_class_clearance;
      } else {
        tip = last->position.z;
        if (last->point_class() == kez_class_cut || last->point_class() == kez_class_gap) {
          code = 4;
          point_class = kez_class_gap;
        } else {
          point_class = kez_class_clearance;
        }
      }
      pattern->advance_length = 0.75 * pattern->forward_step;
      pattern->squared_step = pattern->forward_step * pattern->forward_step;
    }
    pattern->current = pattern->next = {x, y};
    if (no_stop == 0 && face_stop(grid, wall_stop) == 1) {
      go_on = 0;
      return code;
    }
    if (record_flag != 0) {
      auto* c = new cutter_location(fm_position(x, y, tip), fm_position(x, y, tip),
                                    code == 1 && contact_facet != nullptr ? contact_facet->face : -1);
      c->set_point_class(point_class);
      segment->append(c);
      if (kez_param_get_int(kez_params().external_tp_display) != 0) {
        ++kez_pending_draw_count;
        if (kez_pending_draw_count >= kez_param_get_int(kez_params().disp_cloc_seg)) {
          const int count = segment->count();
          const int first = count - kez_pending_draw_count - 1;
          draw_debug_points(segment, first > 0 ? first : 0, count, scale);
          kez_pending_draw_count = 0;
        }
      }
    }
    go_on = 1;
    return code != 0 ? 2 : 0;
  }

  int cut_at_link(driver* pattern, fm_grid* grid, toolpath_seg* previous, toolpath_seg* segment,
                  int no_stop, int& go_on, int& wall_stop) override {
    return cut_at(pattern, grid, previous, segment, no_stop, go_on, wall_stop);
  }

  int check_clear(fm_grid* /*grid*/) override { return 1; }

};
