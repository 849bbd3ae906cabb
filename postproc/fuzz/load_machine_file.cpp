// Fuzz target: any bytes as a machine file. Loading must refuse or accept them without reading or
// writing out of bounds, and an accepted file must save and load again to the same tables.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "postproc/interpreter.hpp"
#include "postproc/machine_file.hpp"

namespace {

std::string scratch_path(const char* name) {
  return "/tmp/carvex_fuzz_" + std::to_string(getpid()) + "_" + name;
}

bool write_file(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratch_path("load.cfg");
  if (!write_file(path, data, size)) return 0;
  post::MachineFile mf;
  short r = post::load_machine_file(mf, path, {});
  if (r == post::load_ok || r == post::load_name_too_long || r == post::load_too_many_events) {
    // Every defined event's lines lie inside the text.
    for (const post::EventEntry& e : mf.events) {
      if (e.first < 0) continue;
      size_t pos = static_cast<size_t>(e.first);
      for (int l = 0; l < e.lines; ++l) {
        if (pos >= mf.text.size()) __builtin_trap();
        while (mf.text[pos] != 0) ++pos;
        ++pos;
      }
    }
  }
  if (r == post::load_ok && size > 0) {
    if (post::save_machine_file(mf, path) != 0) __builtin_trap();
    post::MachineFile again;
    if (post::load_machine_file(again, path, {}) != post::load_ok) __builtin_trap();
    if (post::machine_file_image(again) != post::machine_file_image(mf)) __builtin_trap();
  }
  return 0;
}
