#pragma once
// A project: the parameter file ("*.prj") of its sections and the toolpath file (".tp") it
// names, both written from the machinings the user chose.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/project_sections.hpp"
#include "frame/text_buffers.hpp"
#include "platform/host/host_records.hpp"

class ProjectFile {
 public:
  // `path` of at most 512 characters; a longer one leaves the path empty.
  explicit ProjectFile(const char16_t* path);

  // Writes the five sections in their order; stops at the first that fails. 1 when all did.
  int16_t write(const char16_t* path);
  const char16_t* path() const { return path_; }

  ProjectToolSection tools{u"[TOOLS]"};
  ProjectFileSection nc_files{u"[NCFILES]"};
  ProjectFileSection tp_files{u"[TPFILES]"};
  ProjectSection machine_config{u"[MACHCFG]"};
  ProjectSection iso_config{u"[ISOCFG]"};

 private:
  char16_t path_[project_path_size] = {};
};

// What the export read of the chosen machinings, in their order.
struct ProjectJob {
  explicit ProjectJob(size_t count) : toolpaths(count), tool_ids(count), clearances(count) {}

  std::vector<K_TOOLPATH> toolpaths;
  std::vector<uint32_t> tool_ids;
  std::vector<double> clearances;              // clearance heights, metres
  K_POINT box_min{0, 0, 0}, box_max{0, 0, 0};  // the first machining's box, in the user's unit
};

// The toolpath file's name: everything up to the last '.' after the last separator ('/' or
// '\'), and ".tp". Empty for an empty path.
std::u16string toolpath_file_name(std::u16string_view project_path);

// Writes the toolpath file, then the project file that names it, with one [TOOLS] row per
// distinct tool in order of first use. 1 when both were written; 0 for an empty or too long
// path, a tool that cannot be read or is of no known kind, or a file that could not be written
// (what was written before stays).
int16_t write_project(const WideTextBuffer& path, const ProjectJob& job);
