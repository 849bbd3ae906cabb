#pragma once
// What the rest-machining tests share: a model of a test solid with the piece's box, the method
// record and the two ball cutters of a run, made as the run makes them and freed with the
// fixture; and the message texts of the run's lines.
#include <memory>
#include <string>

#include "engine/core/box.hpp"
#include "engine/core/engine_messages.hpp"
#include "engine/core/tests/support/gouge_check.hpp"
#include "engine/core/tests/support/model_fixture.hpp"
#include "engine/core/tests/support/solid_fixtures.hpp"
#include "engine/rough/sharp_change.hpp"

class method_var;
class tool;
struct kez_lead;

// The box around every corner of the solid.
kez_box solid_box(const test_solid& solid);

class rest_setup {
 public:
  // The model of the solid (cell 5, margin 1), a tool-axis lead, a drive-curve record (clearance
  // above the box, feed distance 2, tolerance 0.01) and the previous and rest balls (shank 50).
  // The model's face boundaries are cleared before and after.
  explicit rest_setup(const test_solid& solid, double previous_diameter = 10.0, double rest_diameter = 4.0);
  ~rest_setup();
  rest_setup(const rest_setup&) = delete;
  rest_setup& operator=(const rest_setup&) = delete;

  fm_grid* grid() const { return model_.grid(); }

  test_model model_;
  kez_box box;
  kez_lead* lead = nullptr;
  method_var* method = nullptr;
  tool* previous = nullptr;
  tool* rest = nullptr;
};

// The corners the search finds on a solid, ordered, with the setup's cutters and the solid's
// mesh for the checks.
class rest_corners {
 public:
  explicit rest_corners(const test_solid& solid);
  ~rest_corners();
  rest_corners(const rest_corners&) = delete;
  rest_corners& operator=(const rest_corners&) = delete;
  // The element whose first point lies at x, or null.
  sharp_change_element* along_x(double x) const;

  rest_setup run;
  gouge_mesh mesh;
  sharp_change_boundary corners;
  MCX_Lin_List* faces;  // the face list of the search
};

// Slots 19 "path %d of corner %d", 20 "corner", 21 "searching corners", 22 null (a line without
// text), 5 "total %.3f min".
void set_rest_messages(engine_message_table& messages);
