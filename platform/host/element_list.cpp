/*
 * Gathers points in order and stores them in the session as one aggregate under a fresh database
 * id.
 */
#include "platform/host/element_list.hpp"

#include <string>

#include "platform/host/host_session.hpp"

ElementList::ElementList(uint32_t capacity) { points_.reserve(capacity); }

int16_t ElementList::AppendPoint(const K_POINT& point) {
  if (host::should_fail("ElementList::AppendPoint")) return 0;
  points_.push_back(point);
  return 1;
}

int16_t ElementList::CreateAggregate(int kind, uint32_t parent, uint32_t* id) {
  if (points_.empty() || host::should_fail("ElementList::CreateAggregate")) return 0;
  host::Session& s = host::session();
  const uint32_t made = s.db.next_id++;
  // The points are copied, so the list keeps them: a second call makes another aggregate, with its
  // own id, from the same points.
  s.aggregates[made] = host::Aggregate{kind, parent, points_};
  host::log_line("aggregate " + std::to_string(made) + " of kind " + std::to_string(kind) + ": " +
                 std::to_string(points_.size()) + " points");
  if (id) *id = made;
  return 1;
}
