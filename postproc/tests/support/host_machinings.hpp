#pragma once
// Machinings in the host's machining database for runs of the post-processor: tools, operations
// and their toolpaths of `K_GOTO` points.
#include <cstdint>
#include <vector>

#include "platform/host/host_records.hpp"

namespace post::test {

K_GOTO point(double x, double y, double z, uint8_t type, float feed = 0);
// The points linked in order (each to the next position, the last to 0).
std::vector<K_GOTO> chain(std::vector<K_GOTO> points);

K_TOOL tool(uint8_t kind, double diameter, float spindle_speed, float feed);
uint32_t add_tool(const K_TOOL& t);
// A machining of an operation of `kind_code` (100 to 105) with tool `tool_id`; `points` stored as
// its toolpath as they are (none: no toolpath).
uint32_t add_machining(uint32_t tool_id, const std::vector<K_GOTO>& points, int kind_code = 100);

}  // namespace post::test
