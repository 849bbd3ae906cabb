#pragma once
// Union, common area and difference of two closed wires (kez_wire::unite, common_area, subtract),
// built on an overlay that makes the wires' crossing points shared nodes. The declarations are
// members of kez_wire; this header brings in what their callers need.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/wire.hpp"
