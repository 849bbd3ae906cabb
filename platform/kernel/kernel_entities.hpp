#pragma once
// What the kernel's calls share across files: fresh tags, injected failures, the solids' faces,
// and the curve entities kept apart from the solids.
#include <cstdint>

#include "platform/kernel/mesh.hpp"

namespace kernel {

uint32_t new_tag();
// The injected error of this call of `call`, or 0.
int injected_error(const char* call);
// The face with this tag in any solid, or null.
const Face* find_face(uint32_t tag);
// Forgets every surface and curve entity (at the kernel's reset).
void forget_curve_entities();

}  // namespace kernel
