// Fuzz target: any bytes as a parameter file, read as "carvex.cfg" in both units and as a project
// file: its [TOOLS] rows ("TOOL<n>", "issildddddd") and its file rows ("FILE<n>", "s") of
// [NCFILES] and [TPFILES]. Reading must never break; the directories stay terminated within their
// fields; and rows written back and read again are stable from the second round on (the first
// may round numbers to 15 digits and tidy texts).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/cam_config.hpp"
#include "platform/host/host_api.hpp"
#include "platform/host/rp_file.hpp"

namespace {

constexpr int most_rows = 40;
constexpr int text_capacity = 513;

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

// One row of either kind, as read.
struct Row {
  int32_t number = 0, tool = 0, value = 0;
  char16_t kind[text_capacity] = {}, name[text_capacity] = {};
  double lengths[6] = {};
  bool operator==(const Row& o) const {
    return number == o.number && tool == o.tool && value == o.value && std::u16string(kind) == o.kind &&
           std::u16string(name) == o.name && std::memcmp(lengths, o.lengths, sizeof lengths) == 0;  // NaN too
  }
};

struct Section {
  const char16_t* title;
  const char* key;
  bool tools;
};
constexpr Section sections[] = {{u"[TOOLS]", "TOOL", true}, {u"[NCFILES]", "FILE", false}, {u"[TPFILES]", "FILE", false}};

std::u16string key_of(const Section& s, int n) { return host::from_utf8(s.key + std::to_string(n)); }

bool read_row(const Section& s, int n, Row& r) {
  const std::u16string key = key_of(s, n);
  if (!s.tools) return RP_fget_params(key.c_str(), "s", r.name, text_capacity) == 1;
  double* d = r.lengths;
  return RP_fget_params(key.c_str(), "issildddddd", &r.number, r.kind, text_capacity, r.name, text_capacity, &r.tool,
                        &r.value, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]) == 1;
}

void write_row(const Section& s, int n, const Row& r) {
  const std::u16string key = key_of(s, n);
  if (!s.tools) {
    RP_fupd_params(key.c_str(), "s", r.name);
    return;
  }
  const double* d = r.lengths;
  RP_fupd_params(key.c_str(), "issildddddd", r.number, r.kind, r.name, r.tool, r.value, d[0], d[1], d[2], d[3], d[4],
                 d[5]);
}

// Every section's rows, read until one fails, as the project's sections read them.
std::vector<std::vector<Row>> read_project(const std::u16string& path) {
  std::vector<std::vector<Row>> all;
  if (!RP_load_file_param(path.c_str())) __builtin_trap();
  for (const Section& s : sections) {
    all.emplace_back();
    if (!RP_load_section(s.title)) continue;
    Row r;
    for (int n = 1; n <= most_rows && read_row(s, n, r); ++n) all.back().push_back(r), r = Row{};
  }
  return all;
}

void write_project(const std::vector<std::vector<Row>>& all) {
  for (size_t k = 0; k < all.size(); ++k) {
    if (!RP_load_section(sections[k].title)) continue;
    for (size_t n = 0; n < all[k].size(); ++n) write_row(sections[k], int(n + 1), all[k][n]);
  }
  if (!RP_write_section()) __builtin_trap();
  RP_free_file();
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
  write_project(read_project(wide));
  const std::vector<std::vector<Row>> second = read_project(wide);
  write_project(second);
  if (read_project(wide) != second) __builtin_trap();
  RP_free_file();
  return 0;
}
