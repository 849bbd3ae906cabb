#pragma once
// A toolpath segment's points as text, "(x y z cN)" each at four decimals, for exact comparisons of
// the moves an output step makes.
#include <string>

#include "engine/core/toolpath.hpp"

std::string segment_text(const toolpath_seg& segment);
// Every segment's text, each in brackets with its pass number: "[p1 (...)(...)]".
std::string toolpath_text(const fm_toolpath& toolpath);
