/*
 * Lets the user tick machinings, gathers their data into a ProjectJob and has write_project write
 * it. save_project and export_project_temp differ in where the path comes from and in whether a
 * flat box is deepened; both share export_chosen. The job's arrays are sized by a first pass over
 * the list and filled by a second, so the two passes must skip the same positions. The status
 * lines and the wait cursor are put back on success and on failure.
 */
#include "frame/project_export.hpp"

#include "frame/frame_messages.hpp"
#include "frame/machining_selection.hpp"
#include "frame/project_file.hpp"
#include "platform/host/host_api.hpp"

namespace {

constexpr int chosen_name_size = 256;   // room for 255 characters
constexpr double flat_box_depth = 0.1;  // in the user's unit

K_POINT in_user_unit(const K_POINT& p) {
  return {convert_from_meter(p.x), convert_from_meter(p.y), convert_from_meter(p.z)};
}

void clear_status() {
  sb_delete_text(0);
  sb_delete_text(1);
}

// Reads each chosen machining's toolpath, clearance height and tool, and the first one's box.
bool read_machinings(const List<uint32_t>& ids, ProjectJob& job) {
  // Counts filled slots, while p walks the list positions, which start at 1 and end before len.
  // With entries at 1 and 3 only, they land in slots 0 and 1.
  size_t i = 0;
  for (uint32_t p = 1; p < ids.len; ++p) {
    const uint32_t* id = ids.get(p);
    if (!id) continue;
    K_MACH_ELEM machining, operation;
    uint32_t operation_id = 0;
    // Follows the chain from the machining to its toolpath, then to its operation's id and record.
    // One broken link gives up the whole export.
    if (!DB_attribute_get_mach_element(*id, nullptr, &machining) || !DB_get_toolpath(*id, &job.toolpaths[i]) ||
        !DB_get_machining_operation(*id, &operation_id) ||
        !DB_attribute_get_mach_element(operation_id, nullptr, &operation) || !operation.operation())
      return false;
    const K_OPERATION& op = *operation.operation();
    job.clearances[i] = op.clearance_z;
    job.tool_ids[i] = op.tool_id;
    if (i == 0) {
      // The box is converted here, but the clearances above stay in metres, as ProjectJob expects.
      job.box_min = in_user_unit(op.box_min);
      job.box_max = in_user_unit(op.box_max);
    }
    ++i;
  }
  return true;
}

// Must count exactly the positions that read_machinings does not skip; a smaller number would let
// it write past the end of the job's arrays.
size_t chosen_count(const List<uint32_t>& ids) {
  size_t n = 0;
  for (uint32_t p = 1; p < ids.len; ++p) n += ids.get(p) != nullptr;
  return n;
}

// Reads the machinings and writes the project; a failed write is shown, never taken for success.
int16_t export_chosen(const List<uint32_t>& ids, const char16_t* path, bool deepen_flat_box) {
  ProjectJob job(chosen_count(ids));
  if (!read_machinings(ids, job)) return 0;
  // The lower side moves, so the top keeps its height: a box from 0 to 0 becomes -0.1 to 0. Only
  // exactly equal heights count as flat.
  if (deepen_flat_box && job.box_min.z == job.box_max.z) job.box_min.z -= flat_box_depth;
  WideTextBuffer project;
  project.assign(path);
  if (!write_project(project, job)) {
    kui_message_box(frame_msg(msg_box_title), 386, frame_msg(msg_save_failed));
    return 0;
  }
  return 1;
}

// The user's file for the project; false when the dialog is cancelled.
bool ask_project_name(char16_t (&name)[chosen_name_size]) {
  // The texts are held in local strings because the filter array keeps bare pointers into them
  // during the dialog. Each label is followed by its pattern, making the two pairs passed below.
  const std::u16string projects = frame_msg(msg_project_files), all = frame_msg(msg_all_files);
  const char16_t* filters[] = {projects.c_str(), u"*.prj", all.c_str(), u"*.*"};
  name[0] = 0;
  return kui_get_save_filename(frame_msg(msg_save_project), u"*.prj", cad_cfg.work_dir, filters, 2, name,
                               chosen_name_size) != 0;
}

}  // namespace

int16_t save_project() {
  sb_draw_text(0, frame_msg(msg_project_select_machinings));
  sb_draw_text(1, frame_msg(msg_tick_machinings));
  List<uint32_t> ids(20);
  char16_t name[chosen_name_size];
  // The file name is asked for only after a successful selection, and the wait cursor starts after
  // both dialogs.
  if (!select_machinings(1, &ids, preselect_shown) || !ask_project_name(name)) {
    clear_status();
    return 0;
  }
  kui_wait_cursor(1);
  const int16_t written = export_chosen(ids, name, false);
  kui_wait_cursor(0);
  clear_status();
  return written;
}

int16_t export_project_temp(const char16_t* path) {
  sb_draw_text(0, frame_msg(msg_verify_select_machinings));
  sb_draw_text(1, frame_msg(msg_tick_machinings));
  kui_wait_cursor(1);
  List<uint32_t> ids(20);
  // The selection must succeed before anything is written; a cancel gives 0 just as a failed
  // export does.
  const int16_t written = select_machinings(1, &ids, preselect_shown) && export_chosen(ids, path, true) ? 1 : 0;
  kui_wait_cursor(0);
  clear_status();
  return written;
}
