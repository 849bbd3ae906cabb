/*
 * Keeps named parameters in a sorted linked registry, each with a default node and at most one
 * override node above it. A constructor links the parameter and then creates the default, which
 * current and fallback share until the first set. Setters ignore a parameter of the wrong kind,
 * and getters answer 0 for it. No lock is taken, so a parameter must not be set while another
 * thread uses it.
 */
#include "engine/core/named_parameter.hpp"

#include <cstring>

#include "engine/core/system_memory.hpp"

kez_param* kez_param_registry = nullptr;

namespace {

std::int32_t kind_of_int(std::int32_t value) {
  // The kind follows the value: 0 and 1 give a flag, 2 or -1 an integer.
  return value == 0 || value == 1 ? kez_param_flag : kez_param_integer;
}

kez_param_value* new_node(std::int32_t kind) {
  auto* node = static_cast<kez_param_value*>(kez_system_alloc(sizeof(kez_param_value)));
  node->next = nullptr;
  node->kind = kind;
  node->double_value = 0.0;
  return node;
}

void free_node(kez_param_value* node) {
  // The union holds an owned pointer only under the string kind; under the others the same bytes
  // are a number.
  if (node->kind == kez_param_string) kez_system_free(node->text_value);
  kez_system_free(node);
}

// Links `param` in front of the first entry that does not sort before its name; a parameter that
// is already linked stays where it is.
void link_param(kez_param* param, const char* name) {
  // link addresses the pointer to be rewritten, so inserting at the head needs no special case.
  kez_param** link = &kez_param_registry;
  for (kez_param* entry = kez_param_registry; entry != nullptr; entry = entry->next) {
    if (entry == param) return;
    // Stopping at equality puts a parameter in front of an older one whose name compares equal.
    if (kez_param_name_compare(entry->name, name) >= 0) break;
    link = &entry->next;
  }
  const std::size_t length = std::strlen(name) + 1;
  param->name = static_cast<char*>(kez_system_alloc(length));
  std::memcpy(param->name, name, length);
  param->next = *link;
  *link = param;
}

void unlink_param(kez_param* param) {
  for (kez_param** link = &kez_param_registry; *link != nullptr; link = &(*link)->next) {
    if (*link == param) {
      *link = param->next;
      return;
    }
  }
}

signed char compared_char(char c) {
  const auto code = static_cast<signed char>(c);
  // 'A' (65) compares as 33 while 'a' stays 97, so case matters and capitals sort before small
  // letters.
  return c >= 'A' && c <= 'Z' ? static_cast<signed char>(code - 32) : code;
}

}  // namespace

kez_param::kez_param(const char* param_name, std::int32_t default_value)
    : next(nullptr), name(nullptr), current(nullptr), fallback(nullptr) {
  link_param(this, param_name);
  fallback = new_node(kind_of_int(default_value));
  fallback->int_value = default_value;
  current = fallback;
}

kez_param::kez_param(const char* param_name, double default_value)
    : next(nullptr), name(nullptr), current(nullptr), fallback(nullptr) {
  link_param(this, param_name);
  fallback = new_node(kez_param_double);
  fallback->double_value = default_value;
  current = fallback;
}

kez_param::~kez_param() {
  kez_system_free(name);
  name = nullptr;
  // An override points down to the default, so this walk frees both, or the default alone when
  // nothing was set.
  for (kez_param_value* node = current; node != nullptr;) {
    kez_param_value* below = node->next;
    free_node(node);
    node = below;
  }
  current = nullptr;
  fallback = nullptr;
  unlink_param(this);
}

// The pending flags record which name has an open optional tail. "to#l" equals both "to" and
// "tol", but against "tom" it gives -1. A '#' at the same place in both names cancels out, and the
// rest must then match in full.
int kez_param_name_compare(const char* a, const char* b) {
  bool a_pending = false;
  bool b_pending = false;
  for (;; ++a, ++b) {
    while (*a == '#') {
      ++a;
      if (b_pending) b_pending = false; else a_pending = true;
    }
    while (*b == '#') {
      ++b;
      if (a_pending) a_pending = false; else b_pending = true;
    }
    // Without an optional tail the longer name sorts first: "ab" against "abc" gives 1.
    if (*a == '\0') return *b == '\0' || b_pending ? 0 : 1;
    if (*b == '\0') return a_pending ? 0 : -1;
    const signed char ca = compared_char(*a);
    const signed char cb = compared_char(*b);
    if (cb > ca) return -1;
    if (cb < ca) return 1;
  }
}

void kez_param_set_int(kez_param* param, std::int32_t value) {
  if (param == nullptr || param->current == nullptr) return;
  if (param->current->kind != kez_param_flag && param->current->kind != kez_param_integer) return;
  // The default node is never overwritten; the first set covers it with a node of its own.
  if (param->current == param->fallback) {
    kez_param_value* node = new_node(kind_of_int(value));
    node->next = param->fallback;
    param->current = node;
  }
  // Setting a flag to 5 turns it into an integer, after which kez_param_get_flag answers 0 and
  // kez_param_get_int answers 5.
  param->current->kind = kind_of_int(value);
  param->current->int_value = value;
}

void kez_param_set_double(kez_param* param, double value) {
  if (param == nullptr || param->current == nullptr || param->current->kind != kez_param_double) return;
  if (param->current == param->fallback) {
    kez_param_value* node = new_node(kez_param_double);
    node->next = param->fallback;
    param->current = node;
  }
  param->current->double_value = value;
}

std::int32_t kez_param_get_flag(const kez_param& param) {
  return param.current != nullptr && param.current->kind == kez_param_flag ? param.current->int_value : 0;
}

std::int32_t kez_param_get_int(const kez_param& param) {
  if (param.current == nullptr) return 0;
  const std::int32_t kind = param.current->kind;
  return kind == kez_param_flag || kind == kez_param_integer ? param.current->int_value : 0;
}

// Integers are not converted: a parameter holding 3 reads as 0.0 here.
double kez_param_get_double(const kez_param& param) {
  return param.current != nullptr && param.current->kind == kez_param_double ? param.current->double_value
                                                                               : 0.0;
}
