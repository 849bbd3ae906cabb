// The machining database of the stand-in.
#include "platform/host/host_api.hpp"
#include "platform/host/host_session.hpp"

using host::session;
using host::StoredElement;

namespace {

// The pointer leads into the session's storage and is null for an id that is not stored, so
// callers test it first. It must not be used after the element is erased.
StoredElement* find(uint32_t id) { return session().db.find(id); }

// The operation element of machining `machining`.
StoredElement* operation_of(uint32_t machining) {
  StoredElement* m = find(machining);
  // A toolpath and a tool id belong to the operation (kind 22), while callers name a machining
  // (kind 23). The step from one to the other is the parent link, and both kinds are checked so
  // that another element's id yields null.
  if (!m || m->element.kind != 23) return nullptr;
  StoredElement* op = find(m->parent);
  return op && op->element.kind == 22 ? op : nullptr;
}

}  // namespace

// Stores a deep copy, so the caller keeps ownership of both arguments. Ids come from a running
// counter, and a parent must be stored before its children; parent 0 means none.
int16_t DB_append_mach_element(const K_TOOLPATH* toolpath, const K_MACH_ELEM* element, uint32_t parent, uint32_t* id) {
  if (!element || host::should_fail("DB_append_mach_element")) return 0;
  // Kind 20 is the empty element and the one kind that may come without data.
  if (element->kind != 20 && !element->data) return 0;
  if (parent && !find(parent)) return 0;
  auto stored = std::make_unique<StoredElement>();
  auto& db = session().db;
  stored->id = db.next_id++;
  stored->parent = parent;
  stored->element.copy_from(*element);
  // Points are kept for operations alone; with another kind the toolpath argument is ignored.
  if (element->kind == 22 && toolpath && toolpath->points)
    stored->toolpath = std::make_unique<List<K_GOTO>>(*toolpath->points);
  // The id is read before the move, which leaves `stored` null.
  const uint32_t new_id = stored->id;
  db.elements[new_id] = std::move(stored);
  if (id) *id = new_id;
  return 1;
}

// Whatever `element` held is released and replaced by its own copy. The attribute is filled with
// the defaults for the kind, not with stored values.
int16_t DB_attribute_get_mach_element(uint32_t id, K_ATTRIBUTE* attribute, K_MACH_ELEM* element) {
  if (!element || host::should_fail("DB_attribute_get_mach_element")) return 0;
  StoredElement* stored = find(id);
  if (!stored) return 0;
  element->copy_from(stored->element);
  if (attribute) init_attribute(attribute, stored->element.kind);
  return 1;
}

int16_t DB_get_machining_operation(uint32_t machining, uint32_t* operation) {
  if (host::should_fail("DB_get_machining_operation")) return 0;
  StoredElement* op = operation_of(machining);
  if (!op) return 0;
  if (operation) *operation = op->id;
  return 1;
}

int16_t DB_get_operation_tool(uint32_t operation, uint32_t* tool) {
  if (host::should_fail("DB_get_operation_tool")) return 0;
  StoredElement* op = find(operation);
  if (!op || !op->element.operation()) return 0;
  if (tool) *tool = op->element.operation()->tool_id;
  return 1;
}

int16_t DB_get_toolpath(uint32_t machining, K_TOOLPATH* toolpath) {
  if (!toolpath || host::should_fail("DB_get_toolpath")) return 0;
  StoredElement* op = operation_of(machining);
  if (!op || !op->toolpath) return 0;
  // Drops the caller's old points and level range first. The new list is a copy, so edits reach
  // the database only when written back, as K_TOOLPATH::Update does.
  toolpath->Free();
  toolpath->points = new List<K_GOTO>(*op->toolpath);
  return 1;
}

int16_t DB_get_equivalent_tool(const K_TOOL* tool, uint32_t* id) {
  if (!tool || host::should_fail("DB_get_equivalent_tool")) return 0;
  // Finding no match is still a success: the result is 1 with id 0, so callers must look at the
  // id.
  if (id) *id = 0;
  for (const auto& [key, stored] : session().db.elements)
    if (stored->element.tool() && same_tool(*stored->element.tool(), *tool)) {
      if (id) *id = key;
      break;
    }
  return 1;
}

// Clears the list before filling it; a failed append returns 0 and leaves the ids gathered so far.
static int16_t list_kind(int16_t kind, List<uint32_t>* ids) {
  if (!ids) return 0;
  ids->clear();
  for (const auto& [key, stored] : session().db.elements)
    if (stored->element.kind == kind && !ids->append(key)) return 0;
  return 1;
}

int16_t DB_get_tools(List<uint32_t>* ids) {
  if (host::should_fail("DB_get_tools")) return 0;
  return list_kind(24, ids);
}

int16_t DB_attribute_get_machining_list(List<uint32_t>* ids) {
  if (host::should_fail("DB_attribute_get_machining_list")) return 0;
  return list_kind(23, ids);
}

int16_t DB_attribute_is_toolpath_visible(uint32_t machining) {
  StoredElement* m = find(machining);
  return m && m->element.kind == 23 && m->visible ? 1 : 0;
}

int16_t DB_attribute_toolpath_set_visible_flag(uint32_t machining, int visible) {
  StoredElement* m = find(machining);
  if (!m || m->element.kind != 23) return 0;
  m->visible = visible != 0;
  return 1;
}

// The element stays in the database; only its flag and its entry in the machining list change.
int16_t DB_attribute_hide_machining(uint32_t machining) {
  if (!DB_attribute_toolpath_set_visible_flag(machining, 0)) return 0;
  cl_delete_db_element(cad_cfg.machining_list, machining);
  return 1;
}

int16_t DB_attribute_delete_mach_element(uint32_t machining) {
  if (host::should_fail("DB_attribute_delete_mach_element")) return 0;
  StoredElement* m = find(machining);
  if (!m || m->element.kind != 23) return 0;
  // The parent is read now because `m` dangles once the machining is erased.
  const uint32_t operation = m->parent;
  auto& elements = session().db.elements;
  elements.erase(machining);
  cl_delete_db_element(cad_cfg.machining_list, machining);
  // The operation goes with its last child. If operation 5 has machinings 6 and 7, deleting 6
  // keeps 5, and deleting 7 then removes 5 too.
  for (const auto& [key, stored] : elements)
    if (stored->parent == operation) return 1;
  elements.erase(operation);
  return 1;
}

int16_t DB_attribute_get(uint32_t id, K_ATTRIBUTE* attribute) {
  if (!attribute || host::should_fail("DB_attribute_get")) return 0;
  StoredElement* stored = find(id);
  if (!stored) return 0;
  init_attribute(attribute, stored->element.kind);
  return 1;
}
