#pragma once
// The z-level methods of the roughing harness (carvex_roughing): spiral and zig-zag roughing,
// waterline finishing and rest machining, each run on the harness's model with its settings.
// A method that is not built answers why and makes nothing.
#include <string>

#include "engine/core/box.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/tools/harness_mesh.hpp"

struct harness_settings {
  std::string method = "spiral";  // spiral | zigzag | waterline | rest
  // The cutter.
  std::string cutter = "flat";  // ball | flat | bull | taper
  double diameter = 6.0, corner = 1.0, frustum = 10.0, taper_angle = 10.0, shank = 50.0;
  // Roughing.
  double step = 3.0, z_step = 2.0, allowance = 0.5, angle = 0.0, tol = 0.01;
  double ramp = 0.0;  // ramp angle in degrees; 0: plunge entries
  bool flipped = false;
  bool clearing = true;  // off: levels only, no toolpath
  // Waterline.
  double level_step = 1.0, scallop = 0.0;
  std::string order = "level";  // level | depth first
  int transition = 1;
  // Rest machining.
  double previous_diameter = 10.0, rest_diameter = 5.0, rest_step = 0.5;
  int style = 0;
  bool gouge = false;  // waterline: the move check of the toolpath
  // The model.
  double cell = 10.0;
  bool stock_given = false;
  double stock[6] = {0, 0, 0, 0, 0, 0};  // x0 y0 z0 x1 y1 z1; the model's box by default
};

struct harness_model {
  harness_mesh mesh;
  fm_grid* grid = nullptr;
  kez_box box;   // of the model
  kez_box stock; // the stock box
};

// The toolpath in *out (the caller's, or null) and "" when the method ran; else why it could not.
using harness_method = std::string (*)(const harness_settings& settings, harness_model& model, fm_toolpath** out);

std::string run_spiral_roughing(const harness_settings& settings, harness_model& model, fm_toolpath** out);
std::string run_zigzag_roughing(const harness_settings& settings, harness_model& model, fm_toolpath** out);
std::string run_waterline(const harness_settings& settings, harness_model& model, fm_toolpath** out);
std::string run_rest_machining(const harness_settings& settings, harness_model& model, fm_toolpath** out);

// Whether spiral and zig-zag roughing clear their levels yet (with none, they run with the
// engine switch generate_toolpath off: the levels are sliced and stacked, nothing is cut).
inline constexpr bool spiral_clearing_built = true;
inline constexpr bool zigzag_clearing_built = true;
