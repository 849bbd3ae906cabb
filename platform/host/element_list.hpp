#pragma once
// A list of drawing elements the extension makes, which the host adds to the drawing as one
// aggregate element (a group). The stand-in keeps point elements (kind 1) only.
#include <cstdint>
#include <vector>

#include "platform/host/host_export.hpp"
#include "platform/host/host_records.hpp"

class HOSTAPI ElementList {
 public:
  explicit ElementList(uint32_t capacity);
  // Adds a point element (metres). 1 when it was taken.
  int16_t AppendPoint(const K_POINT& point);
  uint32_t Count() const { return uint32_t(points_.size()); }
  // The listed elements become one aggregate element of `kind` under `parent` (0: none) in the
  // drawing; its id in `id`. 0 for an empty list or when the host cannot make it.
  int16_t CreateAggregate(int kind, uint32_t parent, uint32_t* id);

 private:
  std::vector<K_POINT> points_;
};
