#pragma once
// What the roads through the host stand-in read back of its machining database: how many
// machinings it holds, one machining's toolpath, host operation and tool (or its host operation
// alone), whether the log shows a
// failure box or a script error, and the closed rectangle curves they pick as boundaries.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

namespace stored_machinings {

inline uint32_t machining_count() {
  List<uint32_t> ids(4);
  DB_attribute_get_machining_list(&ids);
  return ids.positions();
}

// The machining at `position` (from 1) of a database that holds `count` machinings.
inline void stored(K_TOOLPATH& path, K_MACH_ELEM& operation, K_MACH_ELEM& tool, uint32_t position = 1,
                   uint32_t count = 1) {
  List<uint32_t> ids(4);
  DB_attribute_get_machining_list(&ids);
  ASSERT_EQ(ids.positions(), count);
  ASSERT_EQ(DB_get_toolpath(*ids.get(position), &path), 1);
  uint32_t operation_id = 0, tool_id = 0;
  DB_get_machining_operation(*ids.get(position), &operation_id);
  DB_attribute_get_mach_element(operation_id, nullptr, &operation);
  DB_get_operation_tool(operation_id, &tool_id);
  DB_attribute_get_mach_element(tool_id, nullptr, &tool);
}

// The host operation of the machining at `position` (from 1) of a database that holds `count`
// machinings.
inline void stored_operation(K_MACH_ELEM& operation, uint32_t position = 1, uint32_t count = 1) {
  List<uint32_t> ids(4);
  DB_attribute_get_machining_list(&ids);
  ASSERT_EQ(ids.positions(), count);
  uint32_t operation_id = 0;
  DB_get_machining_operation(*ids.get(position), &operation_id);
  ASSERT_EQ(DB_attribute_get_mach_element(operation_id, nullptr, &operation), 1);
}

// No failure box (kind 2) and no script error in the log.
inline bool no_errors() {
  for (const std::string& line : host::session().log)
    if (line.find("box 2") != std::string::npos || line.find("script error") != std::string::npos) return false;
  return true;
}

// A closed rectangle curve of the host at z 30 mm (x and y in millimetres), its id.
inline uint32_t rectangle(double x0, double y0, double x1, double y1) {
  List<K_POINT> points(4);
  for (K_POINT p : {K_POINT{x0, y0, 0}, K_POINT{x1, y0, 0}, K_POINT{x1, y1, 0}, K_POINT{x0, y1, 0}})
    points.append(K_POINT{p.x * 0.001, p.y * 0.001, 0.03});
  return DB_add_curve(&points, true);
}

}  // namespace stored_machinings
