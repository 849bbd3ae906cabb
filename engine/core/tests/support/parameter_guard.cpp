#include "engine/core/tests/support/parameter_guard.hpp"

#include "engine/core/engine_parameters.hpp"

engine_parameters_guard::engine_parameters_guard() {
  kez_params();  // the table links its parameters when first made
  for (kez_param* p = kez_param_registry; p != nullptr; p = p->next) {
    const kez_param_value& v = *p->current;
    if (v.kind == kez_param_string) continue;  // no parameter of the table holds a text
    saved_.push_back({p, v.kind, v.kind == kez_param_double ? 0 : v.int_value,
                      v.kind == kez_param_double ? v.double_value : 0.0});
  }
}

// The value goes back into whichever node is current now: readers see only that node.
engine_parameters_guard::~engine_parameters_guard() {
  for (const saved_value& s : saved_) {
    kez_param_value& v = *s.param->current;
    v.kind = s.kind;
    if (s.kind == kez_param_double)
      v.double_value = s.double_value;
    else
      v.int_value = s.int_value;
  }
}
