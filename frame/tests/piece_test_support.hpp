#pragma once
// Fixture pieces for the piece, import and tool tests: a message table of their own (so the
// dialogs' labels are known), temporary files, and a clean host, engine and piece.
#include <string>

#include "frame/cam_config.hpp"
#include "frame/piece_pick.hpp"
#include "frame/tests/frame_session.hpp"
#include "platform/kernel/solid_kernel.hpp"

namespace piece_test {

inline const char* message_table =
    "1, \"Pick the solids\"\n3, \"Ball end\"\n4, \"Flat end\"\n5, \"Taper mill\"\n6, \"Bull nose\"\n"
    "7, \"Tool\"\n8, \"Diameter\"\n9, \"Usable length\"\n10, \"More settings\"\n12, \"Length\"\n"
    "13, \"Tool kind\"\n15, \"More...\"\n16, \"Frustum length\"\n17, \"Taper angle\"\n21, \"Corner radius\"\n"
    "76, \"Carvex\"\n79, \"Feed rate\"\n80, \"Spindle speed\"\n83, \"Maximum angle error\"\n"
    "84, \"Faceting\"\n85, \"Faceting: %d triangles\"\n86, \"Built: %d triangles\"\n97, \"Face %d\"\n"
    "103, \"M-function\"\n104, \"Safety distance\"\n105, \"Setting 1\"\n106, \"Setting 2\"\n"
    "154, \"Import STL model\"\n164, \"Ball end mill\"\n165, \"Flat end mill\"\n166, \"Taper end mill\"\n"
    "167, \"Bull nose mill\"\n177, \"A facet needs three corners, line\"\n187, \"Reading\"\n"
    "188, \"Keyword expected, line\"\n189, \"diameter\"\n238, \"Solid numbers missing. Go on?\"\n"
    "269, \"Machining tolerance\"\n270, \"Piece parameters\"\n271, \"File kind\"\n272, \"ASCII\"\n"
    "273, \"Binary\"\n274, \"Import\"\n292, \"Not an STL file. Read it?\"\n293, \"Odd normals. Go on?\"\n"
    "930, \"Cannot open\"\n931, \"No facets\"\n932, \"Too large for the grid\"\n933, \"No memory\"\n"
    "934, \"Cannot read\"\n935, \"Diameter out of range\"\n936, \"Tool value out of range\"\n";

using frame_test::wide;

// Host, messages, configuration, kernel and piece as a fresh session has them.
class PieceSession : public frame_test::FrameSession {
 protected:
  PieceSession() : FrameSession(message_table) {}
  void SetUp() override {
    FrameSession::SetUp();
    kernel_reset();
    cam_config = CamConfig{};
    cam_config.grid_size = 0.002;
    cam_config.machining_tolerance = 0.00001;
    cam_config.max_angle_error = 5 * degrees_to_radians;
    reset_piece_and_model();
  }
  void TearDown() override {
    reset_piece_and_model();
    FrameSession::TearDown();
    kernel_reset();
    cad_cfg.unit = 0;
  }
};

}  // namespace piece_test
