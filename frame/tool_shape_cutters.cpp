#include "frame/tool_shape_cutters.hpp"

CutterEntries& cutter_entries() {
  static CutterEntries entries;
  return entries;
}
