// Fuzz target: the whole road of menu command 1's import on a file held in memory (a tmpfs file):
// the file dialog, the reader the name or the kind dialog chooses, the questions, the engine model
// and the piece. The first byte sets the unit (bit 0), the file's name (bits 1 and 2: ".stl",
// ".mdl", no extension read as ASCII, no extension read as binary) and the answers to the first
// three questions (bits 3 to 5 set: "no"); the rest is the file. Whatever the bytes, the import
// ends with a built piece or with the one it had, and frees what it took.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/faceted_model.hpp"
#include "engine/core/model_state.hpp"
#include "engine/core/named_pool.hpp"
#include "frame/cam_config.hpp"
#include "frame/common/new_msg.hpp"
#include "frame/piece_pick.hpp"
#include "frame/stl_import.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"
#include "platform/host/script.hpp"

namespace {

const char* messages =
    "76, \"Carvex\"\n154, \"Import STL model\"\n177, \"Three corners, line\"\n187, \"Reading\"\n"
    "188, \"Keyword expected, line\"\n238, \"Solid numbers missing. Go on?\"\n271, \"File kind\"\n272, \"ASCII\"\n"
    "273, \"Binary\"\n274, \"Import\"\n292, \"Not an STL file. Read it?\"\n293, \"Odd normals. Go on?\"\n"
    "930, \"Cannot open\"\n931, \"No facets\"\n932, \"Too large\"\n933, \"No memory\"\n934, \"Cannot read\"\n";

// A folder of this process on a memory file system.
const std::string& folder() {
  static const std::string path = [] {
    const std::string p = "/dev/shm/carvex_fuzz_stl_" + std::to_string(getpid());
    std::remove((p + "/Carvex.mes").c_str());
    ::mkdir(p.c_str(), 0700);
    if (std::FILE* f = std::fopen((p + "/Carvex.mes").c_str(), "wb")) {
      std::fputs(messages, f);
      std::fclose(f);
    }
    return p;
  }();
  return path;
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void answer(const std::string& line) {
  host::ScriptStep step;
  std::string error;
  if (host::parse_step(line, 1, step, error)) host::add_step(step);
}

void start_session() {
  cad_cfg.unit = 0;
  msg_free(0);
  const std::u16string dir = host::from_utf8(folder());
  msg_load(0, dir.c_str(), u"Carvex.mes");
  cam_config = CamConfig{};
  cam_config.grid_size = 0.002;
  cam_config.machining_tolerance = 0.00001;
  cam_config.max_angle_error = 5 * degrees_to_radians;
}

// Everything the input made is given back before it ends (the host's session last), so that
// libFuzzer's count of allocations tells a leak from state kept for the next input.
void end_session() {
  reset_piece_and_model();
  kez_free_all_pools();
  msg_free(0);
  host::reset_session();
}

// Traps unless the piece is either the one built now or none.
void check_piece(int16_t result) {
  if (result == 1) {
    if (!piece_model.built || piece_model.model == nullptr || kez_current_grid != piece_model.model) __builtin_trap();
    for (int a = 0; a < 3; ++a)
      if (!std::isfinite(piece.box_min[a]) || !std::isfinite(piece.box_max[a]) || piece.box_min[a] > piece.box_max[a])
        __builtin_trap();
  } else if (piece_model.built || piece_model.model != nullptr) {
    __builtin_trap();  // the session had no piece before
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  static const char* names[4] = {"part.stl", "part.mdl", "PART", "PART"};
  const int kind = (mode >> 1) & 3;
  const std::string path = folder() + "/" + names[kind];
  if (!write_file(path, data + 1, size - 1)) return 0;
  start_session();
  cad_cfg.unit = (mode & 1) ? unit_inch : 0;
  answer("file " + path);
  if (kind >= 2) {
    answer("dialog Import");
    answer(kind == 2 ? "radio ASCII" : "radio Binary");
    answer("ok");
  }
  for (int q = 0; q < 3; ++q) {
    answer("dialog Carvex");
    answer((mode >> (3 + q)) & 1 ? "no" : "yes");
  }
  check_piece(import_stl(piece));
  end_session();
  std::remove(path.c_str());
  return 0;
}
