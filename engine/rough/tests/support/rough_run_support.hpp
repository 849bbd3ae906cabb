#pragma once
// What tests of roughing runs share: the texts of the engine messages the run shows, a clock that
// advances by a fixed step per reading, a flat-land list and a drill-point list that clean up
// after themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/engine_messages.hpp"
#include "engine/core/position.hpp"

// Slot 16 "level %d", slot 17 "contour %d %d" (level, counter), slots 3, 4, 5 "setup %.3f",
// "run %.3f", "total %.3f".
void set_rough_messages(engine_message_table& messages);

// While it lives, the z-level clock starts at 0 and each reading adds step_ms.
class stepping_z_level_clock {
 public:
  explicit stepping_z_level_clock(std::int64_t step_ms);
  ~stepping_z_level_clock();
  stepping_z_level_clock(const stepping_z_level_clock&) = delete;
  stepping_z_level_clock& operator=(const stepping_z_level_clock&) = delete;
};

// An MCX_Lin_List of double* (the flat lands' z), owned with its doubles.
class flat_land_list {
 public:
  explicit flat_land_list(const std::vector<double>& z);
  ~flat_land_list();
  flat_land_list(const flat_land_list&) = delete;
  flat_land_list& operator=(const flat_land_list&) = delete;
  MCX_Lin_List* list() const { return list_; }
  std::vector<double> values() const;

 private:
  MCX_Lin_List* list_;
};

// An MCX_Lin_List of fm_position, owned with its points.
class drill_list {
 public:
  explicit drill_list(const std::vector<fm_position>& points = {});
  ~drill_list();
  drill_list(const drill_list&) = delete;
  drill_list& operator=(const drill_list&) = delete;
  MCX_Lin_List* list() const { return list_; }
  std::vector<fm_position> points() const;

 private:
  MCX_Lin_List* list_;
};

// The level numbers of the "level %d" lines, in order.
std::vector<int> level_numbers(const std::vector<std::string>& lines);

// The lines without the pocket clearing's "contour" lines.
std::vector<std::string> without_contour_lines(const std::vector<std::string>& lines);
// How many "contour" lines there are.
int contour_line_count(const std::vector<std::string>& lines);
