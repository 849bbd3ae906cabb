#pragma once
// ToolpathEditor: what the point editor and the clearance editor share. It holds one machining's
// host toolpath (a copy, written back by save), the back links that give each point's
// predecessor, and the level bookkeeping of level-based operations.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/host/host_api.hpp"

class ToolpathEditor {
 public:
  ToolpathEditor() = default;
  ToolpathEditor(const ToolpathEditor&) = delete;
  ToolpathEditor& operator=(const ToolpathEditor&) = delete;

  // The editor's whole interaction. 1 when it ran, 0 when it could not start.
  virtual int16_t run() = 0;
  // Writes the edited points back as the machining's toolpath.
  virtual int16_t save();
  // Reads the machining's operation: by level for the kinds that work by z levels, with their
  // level count. 0 when the operation cannot be read, or a level-based toolpath has no marker
  // or a damaged chain.
  virtual int16_t load();
  // With the modified flag set, asks whether to save: 1 for yes. 0 without asking otherwise.
  virtual int16_t confirm_discard();
  // The position of the point nearest to the pick line of a mouse event (in the level drawn
  // last, when by level); 0 when there is none, the event is outside every viewport or a link
  // is broken.
  virtual uint32_t nearest_goto(const KUI_EVENT& event);
  virtual ~ToolpathEditor() = default;

  // Puts the range's start before its end along the links (swaps them when the end comes
  // first, or by level lies in another level). 0 when either is no point or a link is broken.
  int order_range(uint32_t& start, uint32_t& end);

  uint32_t machining_id = 0;
  int16_t modified = 0;   // any change; on leaving, whether to save
  int16_t in_dialog = 0;  // an editor dialog is open
  int16_t by_level = 0;
  int16_t level_count = 0;
  K_TOOLPATH toolpath;
  std::unique_ptr<List<uint32_t>> back_links;

 protected:
  // The point at `p`, null for 0, beyond the list or removed.
  K_GOTO* goto_at(uint32_t p) const;
  // The predecessor of `p` from the back links (0 for the first point or none).
  uint32_t back_link(uint32_t p) const;
  bool set_back_link(uint32_t p, uint32_t predecessor);
  void clear_back_link(uint32_t p);
  // Builds the back links of the toolpath read. 0 for a broken or circular chain.
  int16_t build_back_links();
  // Runs the dialog `root` (OK and cancel, titled `title`) with the dialog hooks installed for
  // `data` and the in-dialog flag set meanwhile. The dialog's answer.
  struct Hook {
    int number;
    KuiDialogHook function;
  };
  int16_t run_hooked_dialog(KuiWidget* root, const char16_t* title, std::initializer_list<Hook> hooks, void* data);
  // The operation of the machining (a copy owned by `element`).
  const K_OPERATION* read_operation(K_MACH_ELEM& element) const;
};

// The box of a toolpath whose points do not follow each other (title 76, text 291).
void show_damaged_toolpath();
