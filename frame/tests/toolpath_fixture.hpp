#pragma once
// Fixture of the toolpath display and editor tests: a fresh host with the shipped message
// table, machinings made from point lists written move by move, and readers of what the
// database holds afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/cam_config.hpp"
#include "frame/common/new_msg.hpp"
#include "frame/menu_dispatch.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/testing/host_script.hpp"

namespace toolpath_test {

// Points in millimetres, positions 1, 2, ... linked one to the next; markers laid out as the
// conversion writes them (x the next marker, y the one before, z the pass, feed its position - 1).
class PathBuilder {
 public:
  PathBuilder& point(double x, double y, double z, uint8_t type, float feed = 0) {
    K_GOTO g{x / 1000, y / 1000, z / 1000, 0, feed};
    g.set_type(type);
    points_.push_back(g);
    return *this;
  }
  PathBuilder& marker(int pass) {
    const uint32_t p = uint32_t(points_.size()) + 1;
    K_GOTO m{0, double(last_marker_), double(pass), 0, float(p - 1)};
    m.set_type(goto_pass_marker);
    if (last_marker_) points_[last_marker_ - 1].x = double(p);
    last_marker_ = p;
    points_.push_back(m);
    return *this;
  }
  List<K_GOTO> build() const {
    List<K_GOTO> list(uint32_t(points_.size()) + 1);
    for (size_t i = 0; i < points_.size(); ++i) {
      K_GOTO g = points_[i];
      g.set_link(i + 1 < points_.size() ? uint32_t(i + 2) : 0);
      list.append(g);
    }
    return list;
  }

 private:
  std::vector<K_GOTO> points_;
  uint32_t last_marker_ = 0;
};

// A point in millimetres.
struct Xyz {
  double x, y, z;
};

// A point as read back: millimetres and the type.
struct ReadPoint {
  uint32_t position;
  double x, y, z;
  uint8_t type;
  float feed;
};

class ToolpathSession : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    cad_cfg.unit = 0;
    msg_free(0);
    const std::u16string dir = host::from_utf8(std::string(CARVEX_SOURCE_DIR) + "/frame/data");
    ASSERT_EQ(msg_load(0, dir.c_str(), u"Carvex.mes"), 1);
    cam_config = CamConfig{};
    cam_config.decimals = 4;
    cam_config.simulation_step = 100;
  }
  void TearDown() override { msg_free(0); }

  // A machining of an operation of `kind_code` (100 parallel planes, 101 constant Z, 104 3D
  // roughing) whose tool is a ball end of `diameter` metres with feed 1 m/min.
  static uint32_t add_machining(const List<K_GOTO>& points, int kind_code = 100, double diameter = 0.01,
                                double clearance = 0.01) {
    K_TOOL tool{};
    tool.kind = tool_ball;
    tool.diameter = diameter;
    tool.usable_length = 3 * diameter;
    tool.length = 5 * diameter;
    tool.feed = 1.0f;
    K_MACH_ELEM tool_element(new K_TOOL(tool));
    uint32_t tool_id = 0, op_id = 0, id = 0;
    DB_append_mach_element(nullptr, &tool_element, 0, &tool_id);
    K_OPERATION* op = kind_code == 101 ? static_cast<K_OPERATION*>(new K_CONSTANTZOP)
                      : kind_code == 104 ? static_cast<K_OPERATION*>(new K_3DROUGHOP)
                                         : static_cast<K_OPERATION*>(new K_PPLANEOP);
    op->tool_id = tool_id;
    op->clearance_z = clearance;
    op->safety_distance = 0.002;
    op->box_max = {0.05, 0.05, 0.005};
    K_MACH_ELEM operation(op);
    K_TOOLPATH path;
    path.points = new List<K_GOTO>(points);
    DB_append_mach_element(&path, &operation, 0, &op_id);
    K_MACH_ELEM machining(new K_MACHINING{});
    DB_append_mach_element(nullptr, &machining, op_id, &id);
    DB_attribute_toolpath_set_visible_flag(id, 0);
    return id;
  }

  // The stored points along the links from the lowest used position (markers included); fails
  // the test for a chain that runs longer than the list.
  static std::vector<ReadPoint> stored_chain(uint32_t id) {
    std::vector<ReadPoint> out;
    K_TOOLPATH path;
    EXPECT_EQ(DB_get_toolpath(id, &path), 1);
    if (!path.points) return out;
    uint32_t p = 1;
    while (p < path.points->len && !path.points->get(p)) ++p;
    while (p && p < path.points->len) {
      const K_GOTO* g = path.points->get(p);
      if (!g) {
        ADD_FAILURE() << "link to a removed position " << p;
        break;
      }
      out.push_back({p, g->x * 1000, g->y * 1000, g->z * 1000, g->type(), g->feed});
      if (out.size() > path.points->len) {
        ADD_FAILURE() << "the links run in a circle";
        break;
      }
      p = g->link();
    }
    return out;
  }

  // The chain holds the points of `expected`, in this order.
  static void expect_chain(const std::vector<ReadPoint>& chain, const std::vector<Xyz>& expected) {
    ASSERT_EQ(chain.size(), expected.size());
    for (size_t i = 0; i < chain.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i + 1) + " along the links");
      EXPECT_NEAR(chain[i].x, expected[i].x, 1e-9);
      EXPECT_NEAR(chain[i].y, expected[i].y, 1e-9);
      EXPECT_NEAR(chain[i].z, expected[i].z, 1e-9);
    }
  }

  // Used positions that the chain does not reach (points lost to the links).
  static size_t unreachable_points(uint32_t id) {
    K_TOOLPATH path;
    EXPECT_EQ(DB_get_toolpath(id, &path), 1);
    size_t used = 0;
    for (uint32_t p = 1; p < path.points->len; ++p) used += path.points->get(p) ? 1 : 0;
    return used - stored_chain(id).size();
  }

  // Runs menu command `cmd` on the `row`-th machining with the answers after the selection.
  static void run_on(int cmd, int row, const std::string& answers) {
    host::testing::queue_answers("dialog \"Select machinings\"\nselect " + std::to_string(row) + "\nok\n" + answers);
    dispatch_menu_command(unsigned(cmd));
  }
  // Runs command `cmd` on the first machining with `answers`, which must be used up without
  // errors; the editor leaves no icon and no drawing behind.
  static void edit_first(int cmd, const std::string& answers) {
    run_on(cmd, 1, answers);
    expect_script_done();
    EXPECT_TRUE(host::session().icons.empty());
    EXPECT_TRUE(host::session().temporary_list.empty());
  }
  static void expect_script_done() {
    EXPECT_TRUE(host::session().steps.empty()) << "answers left: " << host::session().steps.size();
    EXPECT_TRUE(host::session().script_errors.empty())
        << (host::session().script_errors.empty() ? "" : host::session().script_errors.front());
  }
};

}  // namespace toolpath_test
