#pragma once
// The host program's calls, as the extension and the post-processor use them. Results are
// short 1 (non-zero) for success and 0 for failure or cancel unless noted.
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "platform/host/list.hpp"
#include "platform/host/host_constants.hpp"
#include "platform/host/host_export.hpp"
#include "platform/host/host_records.hpp"
#include "platform/host/host_text.hpp"
#include "platform/host/kemo_assert.hpp"

// ---- Tagged allocator: blocks carry the source, line and tag of their request. ----
HOSTAPI void* _k_calloc(size_t count, size_t size, const char* source, int line, const char* tag);
HOSTAPI void* _k_realloc(void* block, size_t size, const char* source, int line, const char* tag);
HOSTAPI void _k_free(void* block, const char* source, int line, const char* tag);

// ---- Units: the user's unit is millimetres, or inches when cad_cfg.unit is 1. ----
HOSTAPI double convert_to_meter(double value);
HOSTAPI double convert_from_meter(double value);
// value rounded to `decimals` decimals (C rounding, halves away from zero).
HOSTAPI double rounds(double value, int decimals);

// ---- Status bar, debug output, cursor, icons, progress, escape ----
HOSTAPI void sb_draw_text(int line, const char16_t* text);
HOSTAPI void sb_delete_text(int line);
HOSTAPI void debug_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Switches the wait cursor on or off; returns its state before the call.
HOSTAPI int kui_wait_cursor(int on);
HOSTAPI void kui_start_work_in_progress(const char16_t* text);
HOSTAPI void kui_update_work_in_progress(int percent);
HOSTAPI void kui_end_work_in_progress();
// Non-zero when the user pressed the escape key since the last poll.
HOSTAPI int16_t kui_check_escape();

// The short sound that confirms a stored dialog (logged as "beep").
HOSTAPI void kui_beep();

// ---- Message boxes ----
// Box kinds 2, 130, 386 inform (answer 1); 388 asks (2 = yes).
HOSTAPI int16_t kui_message_box(const char16_t* title, int kind, const char16_t* text);
// `format` is the caller's own format (texts from outside go through common/checked_format.hpp
// first); kinds 2 inform, 8 asks.
HOSTAPI int16_t kui_printf_box(const char16_t* title, int kind, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- Dialog kit ----
struct KuiWidget;
using KuiHook = void (*)(KuiWidget* widget, void* data);
HOSTAPI KuiWidget* kui_create_column(KuiWidget* parent, int flags);
HOSTAPI KuiWidget* kui_create_row(KuiWidget* parent, int flags);
HOSTAPI KuiWidget* kui_create_text(KuiWidget* parent, const char16_t* text);
HOSTAPI KuiWidget* kui_create_separator(KuiWidget* parent);
HOSTAPI KuiWidget* kui_create_double_field(KuiWidget* parent, const char16_t* label, double* value, int width);
HOSTAPI KuiWidget* kui_create_int_field(KuiWidget* parent, const char16_t* label, int32_t* value, int width);
HOSTAPI KuiWidget* kui_create_short_field(KuiWidget* parent, const char16_t* label, int16_t* value, int width);
// A text field editing `buffer` (room for `capacity` units with the terminator).
HOSTAPI KuiWidget* kui_create_string_field(KuiWidget* parent, const char16_t* label, char16_t* buffer, int capacity);
HOSTAPI KuiWidget* kui_create_check_box(KuiWidget* parent, const char16_t* label, int16_t* value);
// Radio buttons sharing `value`: the chosen one writes its `choice`.
HOSTAPI KuiWidget* kui_create_radio_button(KuiWidget* parent, const char16_t* label, int16_t* value, int16_t choice);
HOSTAPI KuiWidget* kui_create_push_button(KuiWidget* parent, const char16_t* label, KuiHook action, void* data);
// A combo box of `count` texts; `value` holds the chosen index from 0.
HOSTAPI KuiWidget* kui_create_combo_box(KuiWidget* parent, const char16_t* label, int16_t* value,
                                        const char16_t* const* choices, int count);
// A list box of `count` rows; `chosen` receives the chosen row from 0 (-1 none) on OK.
HOSTAPI KuiWidget* kui_create_list_box(KuiWidget* parent, const char16_t* const* rows, int count,
                                       int16_t* chosen, int width, int height);
// Called after the widget's value changed (field set, box checked, radio chosen).
HOSTAPI void kui_set_hook(KuiWidget* widget, KuiHook hook, void* data);
HOSTAPI void kui_enable(KuiWidget* widget, int on);
HOSTAPI int kui_is_enabled(const KuiWidget* widget);
// Shows `text` in a field of the open dialog (it becomes the field's value).
HOSTAPI void kui_set_edit_data(KuiWidget* widget, const char16_t* text);
// Current value of a field of the open dialog, as shown.
HOSTAPI double kui_get_double(const KuiWidget* widget);
HOSTAPI int16_t kui_get_check(const KuiWidget* widget);
// Runs the dialog rooted at `root` and releases its widgets. Kinds 260 question, 264 OK and
// cancel, 258 browser. Returns 1 OK, 2 yes, 0 cancel or no. On 1 and 2 the fields' values are
// written to their variables; on cancel nothing is written. With the script's steps used up the
// dialog answers cancel; under a limit of such dialogs (host::Session) the one that reaches it is
// a script error and a host fault (HostAssertion), so a command that reopens its dialog until it
// gets an answer cannot run for ever.
HOSTAPI int16_t kui_manage_dialog(KuiWidget* root, int kind, const char16_t* title);
// Releases a widget tree that was not run.
HOSTAPI void kui_destroy_widgets(KuiWidget* root);

// ---- Column lists and list views (rows of texts with selection flags) ----
struct KUI_LIST;
HOSTAPI KUI_LIST* kui_li_init(const char16_t* heading);
HOSTAPI int16_t kui_li_append(KUI_LIST* list, const char16_t* text);
// Sets row `row` (from 0) selected (1) or not (0).
HOSTAPI void kui_li_set(KUI_LIST* list, int row, int selected);
// First / next selected row from 0, -1 when none is left.
HOSTAPI int kui_li_get_first_setted(KUI_LIST* list);
HOSTAPI int kui_li_get_next_setted(KUI_LIST* list);
HOSTAPI void kui_li_free(KUI_LIST* list);
HOSTAPI KuiWidget* kui_create_listview(KuiWidget* parent, KUI_LIST* const* columns, int count, int rows_high);
// A column of `rows` empty rows (style code and width are how the host draws it).
HOSTAPI KUI_LIST* kui_li_init_rows(const char16_t* heading, int style, int width, int rows);
// Sets the text of row `row` (from 0). 0 when the column has no such row.
HOSTAPI int16_t kui_li_set_text(KUI_LIST* list, int row, const char16_t* text);
// Shows the rows of an open dialog's list view again, after its columns changed.
HOSTAPI void kui_redraw_listview(KuiWidget* view);

// ---- Tree views: nodes with a text and a tag, one of them current ----
struct KUI_TREE;
struct KUI_TREE_NODE;
HOSTAPI KUI_TREE* kui_tree_init();
// Frees the tree and all its nodes.
HOSTAPI void kui_tree_free(KUI_TREE* tree);
// Appends a node under `parent` (null: at the top); null when it cannot be made.
HOSTAPI KUI_TREE_NODE* kui_tree_append(KUI_TREE* tree, KUI_TREE_NODE* parent, const char16_t* text, int32_t tag);
HOSTAPI void kui_tree_set_current(KUI_TREE* tree, KUI_TREE_NODE* node);
HOSTAPI KUI_TREE_NODE* kui_tree_get_current(const KUI_TREE* tree);
HOSTAPI int32_t kui_tree_get_tag(const KUI_TREE_NODE* node);
// A view of `tree` (owned by the caller) in a dialog. When the user makes another node current,
// its hook (kui_set_hook) and the dialog's hook 10 are called.
HOSTAPI KuiWidget* kui_create_treeview(KuiWidget* parent, KUI_TREE* tree, int width, int height);

// ---- File dialogs and temporary names ----
// `filters` holds `pairs` pairs of (description, pattern). The chosen name goes to `out`.
HOSTAPI int16_t kui_get_open_filename(const char16_t* title, const char16_t* pattern, const char16_t* folder,
                                      const char16_t* const* filters, int pairs, char16_t* out, int capacity);
HOSTAPI int16_t kui_get_save_filename(const char16_t* title, const char16_t* pattern, const char16_t* folder,
                                      const char16_t* const* filters, int pairs, char16_t* out, int capacity);
// A fresh file name with `prefix` inside the host's private temporary folder.
HOSTAPI int16_t kui_get_tmp_filename(const char16_t* prefix, char16_t* out, int capacity);

// ---- Icon bar: icons of modal loops in columns of two rows (0 top, 1 bottom) ----
// The first column free for an extension's icons.
HOSTAPI int kui_icon_column_base();
// Shows icon `icon` (an icon id) with host bitmap `bitmap`, enabled and not pressed.
HOSTAPI void kui_put_icon(int icon, int column, int row, int bitmap);
HOSTAPI void kui_remove_icon(int icon);
HOSTAPI void kui_enable_icon(int icon, int on);
// Shows the icon pressed (a switch that is on) or not.
HOSTAPI void kui_press_icon(int icon, int pressed);
// Shows the icon pressed for `milliseconds`, then as it was.
HOSTAPI void kui_flash_icon(int icon, int milliseconds);

// ---- Events of modal loops ----
// Kinds 0, 6 and 8 end the host's modal loops: 0 the user leaves (the escape of the host),
// 6 the open dialog is closed, 8 another menu command was chosen.
inline constexpr int16_t kui_event_escape = 0, kui_event_key = 1, kui_event_button = 2, kui_event_icon = 3,
                         kui_event_command = 4, kui_event_close = 6, kui_event_menu = 8;
struct KUI_EVENT {
  int16_t kind = kui_event_escape;
  int16_t code = 0;     // key code, button number, icon id or host command
  double x = 0, y = 0;  // pointer position: top-view coordinates in the user's unit
  int16_t flag = 0;     // the second flag of a button event: set when the button was let go
  int16_t modifier = 0; // the shift key was held
  int16_t window = 0;   // window of a button event: 0 the drawing window
};
// True for the kinds that end a modal loop.
inline bool kui_is_ending_event(const KUI_EVENT& event) {
  return event.kind == kui_event_escape || event.kind == kui_event_close || event.kind == kui_event_menu;
}
// Waits for the next event. With no event left for a loop, the user leaves (kind 0).
HOSTAPI void kui_get_event(KUI_EVENT* event);
// Does not wait: 1 and the event when one is pending, 0 when none is.
HOSTAPI int16_t kui_check_event(KUI_EVENT* event);
// Puts an event back in front of the queue: the next read takes it (or the host's own loop).
HOSTAPI void kui_put_back_event(const KUI_EVENT* event);
// Queues an event behind those already queued.
HOSTAPI void kui_post_event(const KUI_EVENT* event);
// The host's own handling of an event that a loop does not take.
HOSTAPI void kui_handle_event(const KUI_EVENT* event);

// Hooks of the open dialog, installed for the next dialogs until removed: 4 a mouse button in
// the drawing, 9 an icon pressed, 10 a field of the dialog edited or another node of a tree view
// made current (`widget` the field or the tree view), 17 the dialog made (`widget` its handle). A hook may end the dialog by posting an event of kind 6;
// the dialog then answers cancel and takes that event.
inline constexpr int kui_hook_mouse = 4, kui_hook_icon = 9, kui_hook_field = 10, kui_hook_created = 17;
using KuiDialogHook = void (*)(int hook, KuiWidget* widget, const KUI_EVENT* event, void* data);
HOSTAPI void kui_install_dialog_hook(int hook, KuiDialogHook function, void* data);
HOSTAPI void kui_remove_dialog_hook(int hook);

// ---- Picking ----
HOSTAPI int16_t pick_solid(PICK_PAR* pick, const char16_t* prompt);
HOSTAPI int16_t pick_element_ext(PICK_PAR* pick, const char16_t* prompt);
HOSTAPI int16_t pick_point(PICK_PAR* pick, const char16_t* prompt, K_POINT* out);
// A face of a solid: `parent` the solid, `id` the kernel's tag of the face.
HOSTAPI int16_t pick_face(PICK_PAR* pick, const char16_t* prompt);

// ---- Machining database ----
// Stores a copy of `element` under `parent` (0: none); an operation (kind 22) takes a copy of
// `toolpath`. The new id goes to `id`.
HOSTAPI int16_t DB_append_mach_element(const K_TOOLPATH* toolpath, const K_MACH_ELEM* element, uint32_t parent,
                                       uint32_t* id);
// A copy of element `id` into `element` (the wrapper owns it).
HOSTAPI int16_t DB_attribute_get_mach_element(uint32_t id, K_ATTRIBUTE* attribute, K_MACH_ELEM* element);
HOSTAPI int16_t DB_get_machining_operation(uint32_t machining, uint32_t* operation);
HOSTAPI int16_t DB_get_operation_tool(uint32_t operation, uint32_t* tool);
// A copy of the toolpath of machining `machining` (its operation's toolpath).
HOSTAPI int16_t DB_get_toolpath(uint32_t machining, K_TOOLPATH* toolpath);
// The id of a stored tool equal to `tool`, or 0 when there is none (result 1 either way).
HOSTAPI int16_t DB_get_equivalent_tool(const K_TOOL* tool, uint32_t* id);
HOSTAPI int16_t DB_get_tools(List<uint32_t>* ids);
HOSTAPI int16_t DB_attribute_get_machining_list(List<uint32_t>* ids);
HOSTAPI int16_t DB_attribute_is_toolpath_visible(uint32_t machining);
HOSTAPI int16_t DB_attribute_toolpath_set_visible_flag(uint32_t machining, int visible);
HOSTAPI int16_t DB_attribute_hide_machining(uint32_t machining);
// Deletes a machining, and its operation when no other machining uses it.
HOSTAPI int16_t DB_attribute_delete_mach_element(uint32_t machining);
// The display attribute (colour, style) of element `id`.
HOSTAPI int16_t DB_attribute_get(uint32_t id, K_ATTRIBUTE* attribute);
// Appends a plain element (kind 20) of the drawing: a polyline, which can be picked as a curve.
HOSTAPI int16_t DB_append_element(const K_ELEMENT* element, const Polyline* polyline, uint32_t* id);

// ---- Display lists ----
HOSTAPI int16_t cl_draw_polyline(KLST* list, const K_ELEMENT* element, const K_ATTRIBUTE* attribute,
                                 const Polyline* polyline);
// A line (element kind 2) from `start` to `end`.
HOSTAPI int16_t cl_draw_line(KLST* list, const K_ELEMENT* element, const K_ATTRIBUTE* attribute, const K_POINT* start,
                             const K_POINT* end);
HOSTAPI int16_t cl_draw_circle(KLST* list, const K_CIRCLE* circle, int colour);
HOSTAPI int16_t cl_draw_mark(KLST* list, const K_POINT* at, int size, int colour, uint32_t parent);
// A point element that cl_search finds: `id` names what it stands for.
HOSTAPI int16_t cl_draw_point(KLST* list, const K_POINT* at, int colour, uint32_t parent, uint32_t id);
// A tick of `size` pixels at `at` pointing towards `towards`.
HOSTAPI int16_t cl_draw_direction(KLST* list, const K_POINT* at, const K_POINT* towards, int size, int colour,
                                  uint32_t parent);
// Deletes the marks of `parent` (all marks for 0).
HOSTAPI void cl_delete_marks(KLST* list, uint32_t parent);
// Deletes every element drawn under `parent`: polylines, lines, marks and points.
HOSTAPI void cl_delete_parent_element(KLST* list, uint32_t parent);
// XOR drawing of a list: the image drawn before the previous XOR goes, the one drawn since
// stays shown.
HOSTAPI void cl_xor_clist(KLST* list);
HOSTAPI void cl_delete_clist(KLST* list);
HOSTAPI void cl_delete_db_element(KLST* list, uint32_t id);
HOSTAPI void cl_redraw_all();
// Starts the list afresh (the host's rewind drops what it holds).
HOSTAPI void cl_rewind_clist(KLST* list);
HOSTAPI void cl_redraw_clist(KLST* list);
// The point element of `list` nearest to `at` within `aperture` (metres, top view; of points at
// one place the first drawn): 1, its position and its id.
HOSTAPI int16_t cl_search(KLST* list, const K_POINT* at, double aperture, K_POINT* found, uint32_t* id);
// The viewport of an event's window: 0 for the drawing window, -1 outside every viewport.
HOSTAPI int cl_win_to_viewport(int window);
// Event positions of the stand-in are top-view coordinates in the user's unit; this gives the
// world point (metres, z 0).
HOSTAPI void cl_screen_to_world_point(double x, double y, K_POINT* out);
// The viewing direction of the current view (the top view: -z).
HOSTAPI void cl_get_viewport_direction(K_POINT* direction);
// A length of `pixels` screen pixels in `viewport`, in metres.
HOSTAPI double cl_pixels_to_world(int viewport, int pixels);

// ---- The host's model: kernel tags, curves, highlight, geometry ----
// A kernel tag of a list of doubles (facet options).
HOSTAPI uint32_t create_tag_double_list(int count, const double* values);
// Shows a kernel error code (0: nothing to show).
HOSTAPI void display_p_error(int code);
// Makes the kernel attribute definition of the piece.
HOSTAPI int16_t DB_piece_initialize_ps_attrib(int* definition);
HOSTAPI int16_t cl_highlight_db_element(KLST* list, uint32_t key, int on);
HOSTAPI int16_t cl_highlight_parent_element(KLST* list, uint32_t id, int on);
// Unit normal of the plane through three points; 0 when they are on one line.
// Distance of `point` from the line through `on_line` along `direction` (any length but 0).
HOSTAPI double dist_PL(const K_POINT* point, const K_POINT* on_line, const K_POINT* direction);
// Scales a vector in place.
HOSTAPI void vector_mul(K_POINT* vector, double factor);
HOSTAPI int16_t plane_PPP(const K_POINT* a, const K_POINT* b, const K_POINT* c, K_POINT* normal);
// Adds a curve of the model (a polyline, closed when `closed`); its element id.
HOSTAPI uint32_t DB_add_curve(const List<K_POINT>* points, bool closed);
// The curve `id` as a polyline (B-spline conversion of the host). 0 when there is no such curve.
HOSTAPI int16_t convert_E_Bsp(uint32_t id, Spline* out);
// The interval of kernel curve `curve`'s parameter over which it lies on kernel face `face`.
HOSTAPI int16_t trim_curve_to_a_face(uint32_t curve, uint32_t face, double interval[2]);
// Kernel curve `curve` as a B-spline within `tolerance` (metres) of it; the two options are the
// kernel's conversion options. 0 when the kernel cannot give the curve.
HOSTAPI int16_t ps_curve_to_bspline(uint32_t curve, int16_t option_a, int16_t option_b, double tolerance, Spline* out);
// The angle (radians, 0 to 2 pi) that turns direction `from` into direction `to` about `normal`.
HOSTAPI double vector_angle(const K_POINT* from, const K_POINT* to, const K_POINT* normal);
