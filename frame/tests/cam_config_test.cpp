/*
 * Checks what load_config makes of a configuration file: defaults, the section for the current
 * unit, exact key names and directory paths. Each test starts from a reset host session and an
 * empty CamConfig whose home is a test directory, writes its text there through load() and
 * compares the fields, with lengths expected in metres.
 */
#include "frame/cam_config.hpp"

#include <gtest/gtest.h>

#include <numbers>

#include "frame/tests/carvex_session.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

namespace {

class CamConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    host::reset_session();
    cad_cfg.unit = 0;
    config = CamConfig{};
    std::u16string home = host::from_utf8(home_.dir);
    // Copies no terminator; the array has to be zero behind the path already, from the fresh
    // CamConfig.
    for (size_t i = 0; i < home.size(); ++i) config.home_dir[i] = home[i];
  }
  // The unit is global, so the inch test would otherwise leave it set for tests outside this
  // fixture.
  void TearDown() override { cad_cfg.unit = 0; }
  int16_t load(const std::string& text) {
    carvex_test::write_file(home_.dir + "/USER/carvex.cfg", text);
    return config.load_config(host::from_utf8(home_.dir + "/USER").c_str());
  }
  carvex_test::CarvexHome home_;
  CamConfig config;
};

TEST_F(CamConfigFile, MissingFileLeavesEverythingZero) {
  EXPECT_EQ(config.load_config(host::from_utf8(home_.dir + "/NONE").c_str()), 0);
  EXPECT_EQ(config.grid_size, 0);
  EXPECT_EQ(config.message_dir[0], 0);
  EXPECT_EQ(config.use_defaults, 0);
}

TEST_F(CamConfigFile, DefaultsInMillimetres) {
  ASSERT_EQ(load("[CAM mm]\n"), 1);
  struct {
    double value, expected;
  } cases[] = {{config.safety_distance, 0.002},       {config.clearance_plane_offset, 0.01},
               {config.minimum_step_forward, 0.001},  {config.scallop, 0.00005},
               {config.machining_tolerance, 0.00001}, {config.stock_oversize, 0.00001},
               {config.grid_size, 0.002},             {config.circular_approach_rate, 100},
               {config.ball_usable_length, 0.05},     {config.taper_frustum_length, 0.02},
               {config.bull_corner_radius, 0.0015},   {config.feed_rate_1, 60},
               {config.feed_rate_2, 30},              {config.simulation_step, 100},
               {config.curve_tolerance, 0.00001},     {config.max_angle_error, 5 * degrees_to_radians}};
  for (const auto& c : cases) EXPECT_NEAR(c.value, c.expected, 1e-15);
  EXPECT_EQ(config.use_defaults, 1);
  EXPECT_EQ(config.decimals, 4);
  // No directory keys: both resolve to the home directory itself.
  EXPECT_EQ(host::to_utf8(config.message_dir), home_.dir);
}

TEST_F(CamConfigFile, InchSectionAndDefaultsInInches) {
  cad_cfg.unit = unit_inch;
  ASSERT_EQ(load("[CAM mm]\nGRID SIZE = 5\n[CAM inch]\nSAFETY DISTANCE = 1\n"), 1);
  // The default number is the same in both sections and takes the section's unit: 2 mm is 0.002 m,
  // and 2 inches are 2 * 0.0254 = 0.0508 m.
  EXPECT_NEAR(config.grid_size, 0.0508, 1e-15);  // the mm section is not read
  EXPECT_NEAR(config.safety_distance, 0.0254, 1e-15);
  EXPECT_EQ(config.decimals, 5);
}

// The spellings TOLLERANCE, FRUSTRUM and LENGHT are the keys that load_config matches, so they
// must stay as they are here.
TEST_F(CamConfigFile, KeysMatchLetterForLetter) {
  ASSERT_EQ(load("[DIRECTORIES]\nmessage directory = MSG\npost processor directory = /opt/pp\n"
                 "[CAM mm]\nMACHINING TOLLERANCE = 0.02\nMAX ANGLE ERROR = 90\nBALL TOOL LENGTH = 7\n"
                 "TAPER TOOL FRUSTRUM LENGHT = 30\nGRID SIZE = abc\n"),
            1);
  EXPECT_NEAR(config.stock_oversize, 0.00002, 1e-15);  // follows the tolerance as read
  EXPECT_NEAR(config.max_angle_error, std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(config.ball_length, 0.1, 1e-15);  // "LENGTH" is not the key
  EXPECT_NEAR(config.taper_frustum_length, 0.03, 1e-15);
  EXPECT_NEAR(config.grid_size, 0.002, 1e-15);  // not a number: the default
  // A relative directory is put behind the home directory, while one that starts with a slash is
  // taken as it stands.
  EXPECT_EQ(host::to_utf8(config.message_dir), home_.dir + "/MSG");
  EXPECT_EQ(host::to_utf8(config.post_processor_dir), "/opt/pp");
}

// A path that is too long is dropped as a whole, not cut short, and the load still returns 1.
TEST_F(CamConfigFile, DirectoryThatDoesNotFitStaysEmpty) {
  ASSERT_EQ(load("[DIRECTORIES]\nmessage directory = " + std::string(300, 'a') + "\n"), 1);
  EXPECT_EQ(config.message_dir[0], 0);
}

}  // namespace
