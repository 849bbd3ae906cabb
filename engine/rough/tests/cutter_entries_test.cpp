/*
 * Runs the finishing and roughing cutter entries and checks the tool each hands back through its
 * out pointer, together with the global kez_clearance_z that some of them set. Lambdas bind the
 * cutter sizes and the record, so one loop can drive ball, flat, taper and bull entries alike.
 * Finishing tools must carry the trim and floor values of their record, while roughing tools must
 * show zeros there. Because the height is process-wide, it is primed before each call and put back
 * at the end. Refused input must give 0 and a null tool.
 */
#include "engine/rough/cutter_entries.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/tool.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/rough_method_var.hpp"

namespace {

// A finishing record: clearance plane 30 (scaled), feed 2, stock 0.2, scallop 0.01, trim 0.4,
// floor -3, scale 1.
void fill(method_var& m, double stock = 0.2) {
  m.clearance_pln = 30;
  m.feed_distance = 2;
  m.stock_thickness = stock;
  m.scallop = 0.01;
  m.check_clearance = 0.4;
  m.min_z = -3;
  m.scale_factor = 1;
}

// Only the scale varies between roughing records: it multiplies the part of the height that comes
// from the cutter, never the plane, which stays 30 at either scale.
void fill(kez_rough_mthd_var& r, double scale) {
  r.clearance_pln = 30;  // already scaled
  r.feed_distance = 2;
  r.scale_factor = scale;
}

struct entry_case {
  const char* name;
  std::function<int(tool**)> call;
  double clearance_z;  // expected afterwards; the start value 77 when left
  tool_type type;
};

TEST(CutterEntries, ClearanceHeightTypeAndRecordValues) {
  method_var m;
  fill(m);
  kez_rough_mthd_var r1, r2;
  fill(r1, 1.0);
  fill(r2, 2.0);
  // A taper of height 4 lifts the height by 1.5 x 4 = 6 at scale 1 and by 12 at scale 2; the bull
  // cutter's lift goes from 2 to 4 in the same way. A finishing flat cutter sets the bare plane,
  // 30, but a roughing flat cutter leaves the height alone.
  const entry_case cases[] = {
      {"ball", [&](tool** o) { return kez_set_ball_cutter(6, 50, &m, o); }, 77, tool_ball},
      {"flat", [&](tool** o) { return kez_set_flat_cutter(6, 50, &m, o); }, 30, tool_flat},
      {"taper", [&](tool** o) { return kez_set_taper_cutter(6, 50, 4, 20, &m, o); }, 36,
       tool_taper},
      {"bull", [&](tool** o) { return kez_set_bull_cutter(6, 50, 1, &m, o); }, 32, tool_bull},
      {"rough ball", [&](tool** o) { return kez_set_rough_ball_cutter(6, 50, &r2, o); }, 77,
       tool_ball},
      {"rough flat", [&](tool** o) { return kez_set_rough_flat_cutter(6, 50, &r2, o); }, 77,
       tool_flat},
      {"rough taper scale 1", [&](tool** o) { return kez_set_rough_taper_cutter(6, 50, 4, 20, &r1, o); },
       36, tool_taper},
      // The clearance plane is scaled already: 1.5 x 4 x 2 + 30, not (1.5 x 4 + 30) x 2.
      {"rough taper scale 2", [&](tool** o) { return kez_set_rough_taper_cutter(6, 50, 4, 20, &r2, o); },
       42, tool_taper},
      {"rough bull scale 1", [&](tool** o) { return kez_set_rough_bull_cutter(6, 50, 1, &r1, o); },
       32, tool_bull},
      {"rough bull scale 2", [&](tool** o) { return kez_set_rough_bull_cutter(6, 50, 1, &r2, o); },
       34, tool_bull},
  };
  const double saved = kez_clearance_z;
  for (const entry_case& c : cases) {
    // Primed again for each case, so a height set by the case before cannot pass for one that this
    // entry left or set.
    kez_clearance_z = 77;
    tool* t = nullptr;
    ASSERT_EQ(c.call(&t), 1) << c.name;
    ASSERT_NE(t, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(kez_clearance_z, c.clearance_z) << c.name;
    EXPECT_EQ(t->type_code, c.type) << c.name;
    // The case name picks the expectations: a name starting with r counts as roughing, so a new
    // finishing case must not start with that letter.
    const bool finishing = c.name[0] != 'r';
    EXPECT_EQ(t->check_clearance, finishing ? 0.4 : 0.0) << c.name;
    EXPECT_EQ(t->min_z, finishing ? -3.0 : 0.0) << c.name;
    if (!finishing) {
      EXPECT_EQ(t->stock_thickness, 0.0) << c.name;  // no allowance for roughing
    }
    delete t;
  }
  kez_clearance_z = saved;
}

TEST(CutterEntries, FlatWithAnAllowanceIsGrown) {
  method_var m;
  fill(m, 0.5);
  tool* t = nullptr;
  ASSERT_EQ(kez_set_flat_cutter(10, 50, &m, &t), 1);
  // With stock 0.5 a flat cutter of diameter 10 becomes a fillet: the flat keeps radius 10 / 2 = 5
  // and the corner takes the 0.5, so it reaches 5.5 in all. The type code still says flat, so only
  // the cast reveals the change.
  fillet* grown = dynamic_cast<fillet*>(t);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(t->type_code, tool_flat);
  EXPECT_DOUBLE_EQ(grown->corner_radius, 0.5);
  EXPECT_DOUBLE_EQ(grown->flat_radius, 5);
  delete t;
}

TEST(CutterEntries, RefusalsLeaveOutNull) {
  method_var m;
  fill(m);
  kez_rough_mthd_var r;
  fill(r, 1.0);
  // Any non-null address will do, since it is only compared and never followed; it proves that a
  // refusal writes null instead of leaving the caller's pointer as it was.
  tool* sentinel = reinterpret_cast<tool*>(&m);
  const std::function<int(tool**)> calls[] = {
      [&](tool** o) { return kez_set_ball_cutter(6, 50, nullptr, o); },
      [&](tool** o) { return kez_set_flat_cutter(6, 50, nullptr, o); },
      [&](tool** o) { return kez_set_taper_cutter(6, 50, 4, 20, nullptr, o); },
      [&](tool** o) { return kez_set_bull_cutter(6, 50, 1, nullptr, o); },
      [&](tool** o) { return kez_set_rough_ball_cutter(6, 50, nullptr, o); },
      [&](tool** o) { return kez_set_rough_flat_cutter(6, 50, nullptr, o); },
      [&](tool** o) { return kez_set_rough_taper_cutter(6, 50, 4, 20, nullptr, o); },
      [&](tool** o) { return kez_set_rough_bull_cutter(6, 50, 1, nullptr, o); },
      [&](tool** o) { return kez_set_ball_cutter(0.0009, 50, &m, o); },
      [&](tool** o) { return kez_set_bull_cutter(6, 50, 3, &m, o); },        // no flat part
      [&](tool** o) { return kez_set_taper_cutter(6, 50, 40, 20, &m, o); },  // past the point
      [&](tool** o) { return kez_set_rough_taper_cutter(6, 50, 4, 5, &r, o); },  // angle
  };
  for (const auto& call : calls) {
    tool* t = sentinel;
    EXPECT_EQ(call(&t), 0);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(call(nullptr), 0);
  }
}

}  // namespace
