/*
 * Reads the machining defaults from the configuration file into the one global CamConfig. The RP
 * functions work on a loaded file and its current section, so load_config loads the file, selects
 * a section before reading its keys, and frees the file at the end. The small helpers read one
 * value and bring it to the unit in which it is kept. home_dir and the unit in cad_cfg have to be
 * set beforehand, since the directories and the choice of section depend on them.
 */
#include "frame/cam_config.hpp"

#include "platform/host/host_api.hpp"
#include "platform/host/rp_file.hpp"

CamConfig cam_config{};

namespace {

// Reads a length in the user's unit and keeps it in metres.
void read_length(const char16_t* key, double& field, double fallback) {
  // The fallback is converted too, so it is given in the user's unit: a missing safety distance in
  // millimetres gives 2, kept as 0.002 m.
  RP_get_double(key, &field, fallback);
  field = convert_to_meter(field);
}

void read_plain(const char16_t* key, double& field, double fallback) { RP_get_double(key, &field, fallback); }

void read_angle(const char16_t* key, double& field, double fallback) {
  // The fallback is in degrees as well: 5 becomes about 0.0873 radians.
  RP_get_double(key, &field, fallback);
  field *= degrees_to_radians;
}

void read_directory(const char16_t* key, const char16_t* home, char16_t* field) {
  // Read into more room than the field has, so that a long value is refused, not cut.
  char16_t value[4 * cam_dir_size];
  // Room for 1024 units against the field's 256.
  RP_get_first_param(key, value, 4 * cam_dir_size);
  build_directory(home, value, field, cam_dir_size);  // empty when it does not fit
}

}  // namespace

int16_t CamConfig::load_config(const char16_t* dir) {
  // The 16 extra units hold a separator, the ten letters of the file name and the terminator after
  // the longest directory.
  char16_t path[cam_dir_size + 16];
  if (!build_directory(dir, u"carvex.cfg", path, int(sizeof path / sizeof path[0]))) return 0;
  if (!RP_load_file_param(path)) return 0;

  RP_load_section(u"[DIRECTORIES]");
  read_directory(u"message directory", home_dir, message_dir);
  read_directory(u"post processor directory", home_dir, post_processor_dir);

  RP_load_section(cad_cfg.unit == unit_inch ? u"[CAM inch]" : u"[CAM mm]");
  read_length(u"SAFETY DISTANCE", safety_distance, 2);
  read_length(u"OFFSET CLEARANCE PLANE", clearance_plane_offset, 10);
  read_length(u"MINIMUM STEP FORWARD", minimum_step_forward, 1);
  read_length(u"SCALLOP", scallop, 0.05);
  // Kept as read, because read_length converts its fallback: the metre value would be converted
  // twice, and 0.01 mm would end as 0.00000001 m instead of 0.00001 m.
  double tolerance_read = 0;
  RP_get_double(u"MACHINING TOLLERANCE", &tolerance_read, 0.01);
  machining_tolerance = convert_to_meter(tolerance_read);
  read_length(u"THINNING TOLLERANCE", thinning_tolerance, 0.01);
  // A missing stock oversize is the machining tolerance as the file gives it.
  read_length(u"STOCK OVERSIZE", stock_oversize, tolerance_read);
  read_angle(u"MAX ANGLE ERROR", max_angle_error, 5);
  read_length(u"GRID SIZE", grid_size, 2);
  read_plain(u"CIRCULAR APPROACH RATE (% tool radius)", circular_approach_rate, 100);
  read_length(u"BALL TOOL DIAMETER", ball_diameter, 10);
  read_length(u"BALL TOOL USABLE LENGHT", ball_usable_length, 50);
  read_length(u"BALL TOOL LENGHT", ball_length, 100);
  read_length(u"FLAT TOOL DIAMETER", flat_diameter, 10);
  read_length(u"FLAT TOOL USABLE LENGHT", flat_usable_length, 50);
  read_length(u"FLAT TOOL LENGHT", flat_length, 100);
  read_length(u"TAPER TOOL DIAMETER", taper_diameter, 10);
  read_length(u"TAPER TOOL USABLE LENGHT", taper_usable_length, 50);
  read_length(u"TAPER TOOL LENGHT", taper_length, 100);
  read_length(u"TAPER TOOL FRUSTRUM LENGHT", taper_frustum_length, 20);
  read_angle(u"TAPER TOOL TAPER ANGLE", taper_angle, 10);
  read_length(u"BULL TOOL DIAMETER", bull_diameter, 10);
  read_length(u"BULL TOOL USABLE LENGHT", bull_usable_length, 50);
  read_length(u"BULL TOOL LENGHT", bull_length, 100);
  read_length(u"BULL TOOL CORNER RADIUS", bull_corner_radius, 1.5);
  // A feed is a length per time, so it is converted like a length, while the spindle speed stays
  // as it is.
  read_length(u"TOOL FEED RATE", tool_feed_rate, 0);
  read_plain(u"TOOL SPINDLE SPEED", tool_spindle_speed, 0);
  read_plain(u"TOOL M-FUNCTION", tool_m_function, 0);
  read_plain(u"FEED RATE 1(% tool feed rate)", feed_rate_1, 60);
  read_plain(u"FEED RATE 2(% tool feed rate)", feed_rate_2, 30);
  RP_get_short(u"USE DEFAULTS", &use_defaults, 1);
  RP_get_short(u"CX DECIMALS", &decimals, cad_cfg.unit == unit_inch ? 5 : 4);
  read_plain(u"TOOLPATH SIMULATION STEP (% tool radius)", simulation_step, 100);
  // Has no key of its own and follows the machining tolerance, so it must come after that is read.
  curve_tolerance = machining_tolerance;
  RP_free_file();
  return 1;
}
