#pragma once
// Engine toolpaths (millimetres, segments of classed cutter locations) into host toolpaths
// (metres, one chained list of K_GOTO points with move types, feeds and pass markers).
#include <cstdint>

#include "platform/host/host_constants.hpp"
#include "platform/host/host_records.hpp"

struct fm_toolpath;

// What the conversion needs of the operation and the tool.
struct ConversionSettings {
  bool final_retract = false;  // with an operation: end at the clearance height
  double clearance_z = 0;      // metres
  float tool_feed = 0;         // feed of the tool's host record
  double feed_rate_1 = 0;      // percent of the tool feed, moderate slopes
  double feed_rate_2 = 0;      // percent of the tool feed, steep slopes
};

// Move type and feed of a point class (0 to 9). False for any other class.
bool point_class_move(int point_class, const ConversionSettings& settings, uint8_t& type, float& feed);

// Fills `path` (replacing its list) from `result`. Status line 0 shows the progress (message 305)
// and then message 99. Returns 1 on success (the append result of the final retract when one is
// added), 0 for no result, no memory, a point class above 9, a path longer than a link can name
// or a path without points; the points converted so far then stay in `path`.
int16_t convert_engine_toolpath(K_TOOLPATH& path, const fm_toolpath* result, const ConversionSettings& settings);

// Non-zero when |value| lies beyond the host's linear tolerance.
inline int16_t off_tolerance(double value) { return (value > toll_testp || value < -toll_testp) ? 1 : 0; }
