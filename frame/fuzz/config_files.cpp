// Fuzz target: any bytes as a parameter file, read as "carvex.cfg" in both units and as a project
// file through the project's own sections: its [TOOLS] rows and the file rows of [NCFILES] and
// [TPFILES]. Reading must never break; the directories stay terminated within their fields; and
// rows written back and read again are stable from the second round on (the first may round
// numbers to 15 digits, cut and upper-case texts).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/cam_config.hpp"
#include "frame/project_file.hpp"
#include "platform/host/host_api.hpp"

namespace {

const std::string& folder() {
  static const std::string path = [] {
    const std::string p = "/dev/shm/carvex_fuzz_cfg_" + std::to_string(getpid());
    ::mkdir(p.c_str(), 0700);
    return p;
  }();
  return path;
}

bool terminated(const char16_t* field) {
  for (int i = 0; i < cam_dir_size; ++i)
    if (field[i] == 0) return true;
  return false;
}

void read_configuration() {
  const std::u16string dir = host::from_utf8(folder());
  for (uint8_t unit : {uint8_t(0), uint8_t(unit_inch)}) {
    cad_cfg.unit = unit;
    CamConfig config{};
    const std::u16string home = u"/home/carvex";
    std::memcpy(config.home_dir, home.c_str(), (home.size() + 1) * sizeof(char16_t));
    if (config.load_config(dir.c_str()) != 1) __builtin_trap();  // the file is there
    if (!terminated(config.message_dir) || !terminated(config.post_processor_dir)) __builtin_trap();
  }
  cad_cfg.unit = 0;
}

// The rows of the three sections that have rows, as the project's sections read them.
struct ProjectRows {
  std::vector<ProjectToolRow> tools;
  std::vector<ProjectFileRow> nc_files, tp_files;
};

bool same_tool(const ProjectToolRow& a, const ProjectToolRow& b) {
  const double da[6] = {a.diameter, a.usable_length, a.third_length, a.corner_radius, a.tip_diameter, a.taper_angle};
  const double db[6] = {b.diameter, b.usable_length, b.third_length, b.corner_radius, b.tip_diameter, b.taper_angle};
  return a.kind_code == b.kind_code && std::u16string(a.kind_name) == b.kind_name &&
         std::u16string(a.second_text) == b.second_text && a.tool_number == b.tool_number &&
         a.long_value == b.long_value && std::memcmp(da, db, sizeof da) == 0;  // NaN too
}

bool same_files(const std::vector<ProjectFileRow>& a, const std::vector<ProjectFileRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (std::u16string(a[k].name) != b[k].name) return false;
  return true;
}

bool same_project(const ProjectRows& a, const ProjectRows& b) {
  if (a.tools.size() != b.tools.size() || !same_files(a.nc_files, b.nc_files) || !same_files(a.tp_files, b.tp_files))
    return false;
  for (size_t k = 0; k < a.tools.size(); ++k)
    if (!same_tool(a.tools[k], b.tools[k])) return false;
  return true;
}

template <class Row>
std::vector<Row> rows_of(const List<Row>& list) {
  std::vector<Row> rows;
  for (uint32_t p = 1; p < list.len; ++p)
    if (const Row* r = list.get(p)) rows.push_back(*r);
  return rows;
}

// Reads the project at `path` into `project` and returns its rows.
ProjectRows read_project(ProjectFile& project, const std::u16string& path) {
  project.tools.read(path.c_str());
  project.nc_files.read(path.c_str());
  project.tp_files.read(path.c_str());
  return {rows_of(project.tools.rows()), rows_of(project.nc_files.rows()), rows_of(project.tp_files.rows())};
}

// Reads the project, writes what was read back into the file, and reads it again.
ProjectRows round_trip(const std::u16string& path) {
  ProjectFile read(path.c_str());
  read_project(read, path);
  read.write(path.c_str());
  ProjectFile again(path.c_str());
  return read_project(again, path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = folder() + "/carvex.cfg";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  read_configuration();
  const std::u16string wide = host::from_utf8(path);
  const ProjectRows second = round_trip(wide);
  if (!same_project(round_trip(wide), second)) __builtin_trap();
  return 0;
}
