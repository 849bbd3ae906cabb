#pragma once
// One named engine parameter or switch: a process-wide value with a built-in default, read
// through the rule of its kind and set through the integer and double setters. Its name and value
// nodes live in system memory, so the free-all of the engine pools leaves them in place. All
// parameters are linked into one registry, ordered by name.
#include <cstdint>

enum kez_param_kind : std::int32_t {
  kez_param_flag = 0,     // value 0 or 1
  kez_param_integer = 1,  // any other int
  kez_param_double = 2,
  kez_param_string = 3,   // exists only in the release rule of a node
};

struct kez_param_value {
  kez_param_value* next;  // the node it covers; null under the default node
  std::int32_t kind;
  union {
    std::int32_t int_value;
    double double_value;
    char* text_value;
  };
};

struct kez_param {
  kez_param* next;         // next in kez_param_registry
  char* name;              // owned copy, made when the parameter is linked
  kez_param_value* current;
  kez_param_value* fallback;  // the default node

  kez_param(const char* param_name, std::int32_t default_value);
  kez_param(const char* param_name, double default_value);
  ~kez_param();
  kez_param(const kez_param&) = delete;
  kez_param& operator=(const kez_param&) = delete;
};

// Head of the list of every parameter, ordered by kez_param_name_compare.
extern kez_param* kez_param_registry;

// -1, 0 or 1. 'A'..'Z' are lowered by 32 in code, characters compare as signed 8-bit codes, and
// the text after a '#' is an optional tail.
int kez_param_name_compare(const char* a, const char* b);

// Setters: an int goes only to a flag or integer parameter, a double only to a double one. The
// first set makes a node above the default; later sets overwrite it.
void kez_param_set_int(kez_param* param, std::int32_t value);
void kez_param_set_double(kez_param* param, double value);

// Readers: the current value when the kind fits the rule, else 0.
std::int32_t kez_param_get_flag(const kez_param& param);
std::int32_t kez_param_get_int(const kez_param& param);
double kez_param_get_double(const kez_param& param);
