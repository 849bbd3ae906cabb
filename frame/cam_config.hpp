#pragma once
// CamConfig: the directories of the extension and the machining defaults read from
// "carvex.cfg". Lengths are held in metres, angles in radians. Zero until it is read.
#include <cstdint>

inline constexpr int cam_dir_size = 256;  // units, with the terminator

struct CamConfig {
  char16_t home_dir[cam_dir_size];
  char16_t message_dir[cam_dir_size];
  char16_t post_processor_dir[cam_dir_size];
  double scallop;
  double machining_tolerance;
  double thinning_tolerance;
  double grid_size;
  double stock_oversize;
  double circular_approach_rate;  // percent of the tool radius
  double curve_tolerance;
  double max_angle_error;
  double safety_distance;
  double clearance_plane_offset;
  double minimum_step_forward;
  double ball_diameter, ball_usable_length, ball_length;
  double flat_diameter, flat_usable_length, flat_length;
  double taper_diameter, taper_usable_length, taper_length;
  double taper_frustum_length, taper_angle;
  double bull_diameter, bull_usable_length, bull_length;
  double bull_corner_radius;
  double tool_feed_rate;
  double tool_spindle_speed;
  double tool_m_function;
  double feed_rate_1, feed_rate_2;  // percent of the tool feed
  int16_t use_defaults;
  int16_t decimals;
  int16_t debug;
  double simulation_step;  // percent of the tool radius

  // Reads "carvex.cfg" in `dir`. Returns 1 when the file could be read, 0 otherwise (nothing is
  // read then). Directory values are resolved against the home directory; one that does not fit
  // its field leaves it empty.
  int16_t load_config(const char16_t* dir);
};

extern CamConfig cam_config;

inline constexpr double degrees_to_radians = 0.0174532925199433;
