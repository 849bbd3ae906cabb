/*
 * Turns a ProjectJob into a toolpath file and the parameter file that names it. write_project
 * first checks both names, then collects the tool rows in memory, writes the toolpath file and
 * finally lets ProjectFile write its sections. A failure in an early step therefore leaves the
 * parameter file untouched.
 */
#include "frame/project_file.hpp"

#include <algorithm>

#include "frame/toolpath_file.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr double degrees_per_radian = 57.29577951308231;
constexpr size_t longest_path = project_path_size - 1;

double user(double metres) { return convert_from_meter(metres); }

// The [TOOLS] row of a tool; 0 for a kind the project has no row for.
int16_t append_tool_row(ProjectToolSection& tools, const K_TOOL& t) {
  switch (t.kind) {
    case tool_flat:
      // The closing -1 and 0 are the row's tool number and long value, the same for all four
      // kinds.
      return tools.append_flat_end(u"FLAT-END", user(t.diameter), user(t.usable_length), user(t.length), -1, 0);
    case tool_ball:
      return tools.append_ball_end(u"BALL-END", user(t.diameter), user(t.usable_length), user(t.length), -1, 0);
    case tool_bull:
      return tools.append_bull_end(u"BULL-END", user(t.diameter), user(t.usable_length), user(t.length),
                                   user(t.corner_radius), -1, 0);
    case tool_taper:
      // The third length is the frustum length here, where the other kinds give the full length.
      // The angle changes from radians to degrees: 0.0872665 becomes about 5.
      return tools.append_taper_mill(u"TAPER-MILL", user(t.diameter), user(t.usable_length), user(t.frustum_length),
                                     t.taper_angle * degrees_per_radian, -1, 0);
    default:
      return 0;
  }
}

// One row per distinct tool, in order of first use.
int16_t add_tools(ProjectToolSection& tools, const std::vector<uint32_t>& ids) {
  for (size_t j = 0; j < ids.size(); ++j) {
    // Looks for the id among those before position j. For ids 7, 3, 7 the rows are 7 and 3, and
    // the third is skipped.
    if (std::find(ids.begin(), ids.begin() + long(j), ids[j]) != ids.begin() + long(j)) continue;
    K_MACH_ELEM element;
    if (!DB_attribute_get_mach_element(ids[j], nullptr, &element) || !element.tool() ||
        !append_tool_row(tools, *element.tool()))
      return 0;
  }
  return 1;
}

int16_t write_toolpath_file(const std::u16string& name, const ProjectJob& job) {
  TpFile file(1000, 1);
  // The stock box goes in ahead of the moves.
  file.add(TpRecord::stock_box(job.box_min, job.box_max), 1);
  std::vector<const K_TOOLPATH*> toolpaths;
  // Pointers spare a copy of each toolpath; they stay valid because the job outlives this call.
  for (const K_TOOLPATH& t : job.toolpaths) toolpaths.push_back(&t);
  add_machining_moves(file, toolpaths, job.tool_ids, job.clearances);
  return file.write(host::to_utf8(name));
}

}  // namespace

ProjectFile::ProjectFile(const char16_t* path) {
  const size_t n = host::text_length(path);
  if (n > longest_path) return;
  // At most 512 characters are copied into 513 zeroed places, so a terminating zero remains.
  std::copy(path, path + n, path_);
}

int16_t ProjectFile::write(const char16_t* path) {
  // The casts give the list one element type, without which the loop would not compile. Sections
  // without rows are written too, and so get their headers.
  for (ProjectSection* section : {static_cast<ProjectSection*>(&tools), static_cast<ProjectSection*>(&nc_files),
                                  static_cast<ProjectSection*>(&tp_files), &machine_config, &iso_config})
    if (!section->write(path)) return 0;
  return 1;
}

std::u16string toolpath_file_name(std::u16string_view project_path) {
  if (project_path.empty()) return u"";
  const size_t separator = project_path.find_last_of(u"/\\");
  const size_t dot = project_path.rfind(u'.');
  // A dot in a folder name is no extension: "/a.b/part" gives "/a.b/part.tp", and so does
  // "/a.b/part.prj".
  const bool in_name = dot != std::u16string_view::npos && (separator == std::u16string_view::npos || dot > separator);
  return std::u16string(project_path.substr(0, in_name ? dot : project_path.size())) + u".tp";
}

int16_t write_project(const WideTextBuffer& path, const ProjectJob& job) {
  const std::u16string_view project(path.text() ? path.text() : u"", size_t(path.length()));
  // This name can be longer than the project's: 512 characters ending in ".p" leave 510, and ".tp"
  // makes 513, one too many.
  const std::u16string tp_name = toolpath_file_name(project);
  // A name cut to fit would name another file: a path whose toolpath file's name does not fit
  // is refused like one that does not fit itself.
  if (tp_name.empty() || project.size() > longest_path || tp_name.size() > longest_path) return 0;
  ProjectFile file(path.text());
  // Tools come first, so an unreadable or unknown one stops the export before a file is written.
  if (!add_tools(file.tools, job.tool_ids) || !write_toolpath_file(tp_name, job)) return 0;
  if (!file.tp_files.append_file(tp_name.c_str())) return 0;
  return file.write(file.path());
}
