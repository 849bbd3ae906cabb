/*
 * Makes the record and the global state that pocket clearing tests run on, and measures the
 * contours they get back. A clearing_scope has to be alive during a run, since it puts the stock
 * contour in rough_context and clears that and current_pocket when it ends. The two lists own
 * their items and delete them before the list itself, while the remaining functions only read.
 */
#include "engine/rough/tests/support/clearing_fixture.hpp"

#include "engine/core/point_in_profile.hpp"
#include "engine/rough/rough_method_var.hpp"
#include "engine/rough/roughing_state.hpp"
#include "pocket/pkt_params.hpp"

kez_rough_mthd_var* clearing_record(const clearing_settings& s) {
  kez_box box(fm_position(100, 100, 100), fm_position(0, 0, 0));
  return make_rough_spiral_method_var(&box, s.allowance, s.step_over, s.z_step, s.clearance, s.feed_distance, 0, 0, 0,
                                      0.05, 0.01, static_cast<std::int16_t>(s.milling_style),
                                      static_cast<std::int16_t>(s.island_offset), 1.0);
}

clearing_scope::clearing_scope(const std::vector<xyz>& stock) {
  pkt_param_reset_defaults();
  frame.messages.set(17, "contour %d %d");
  rough_context.stock = stock.empty() ? nullptr : make_profile(stock);
}

clearing_scope::~clearing_scope() {
  // The stock is deleted first because the assignment overwrites the pointer to it. The context
  // goes back to its default state, not to what it held before, so scopes should not be nested.
  delete rough_context.stock;
  rough_context = kez_rough_context();
  current_pocket = nullptr;
}

region_list::region_list() : list_(new MCX_Lin_List()) {}

region_list::~region_list() {
  while (list_->count > 0) delete static_cast<kez_toolpath_region*>(lin_pop(list_));
  lin_destroy(list_);
}

// The cast is unchecked, so the list may hold spiral regions only.
kez_spiral_toolpath_region* region_list::at(int i) const {
  return static_cast<kez_spiral_toolpath_region*>(lin_item_at(list_, i));
}

profile_list::profile_list() : list_(new MCX_Lin_List()) {}

profile_list::~profile_list() {
  while (list_->count > 0) delete static_cast<kez_profile*>(lin_pop(list_));
  lin_destroy(list_);
}

kez_profile* profile_list::at(int i) const { return static_cast<kez_profile*>(lin_item_at(list_, i)); }

void profile_list::add(kez_profile* p) const { lin_append(list_, p); }

// Edges are not tested, so one may still cross outer between two inside nodes. A wire without
// nodes answers true.
bool nodes_inside(const kez_wire& outer, const kez_wire& inner) {
  for (const kez_coords* n = inner.head; n != nullptr; n = n->next)
    if (!point_in_profile(outer, kez_vector(1, 0, 0), n->point())) return false;
  return true;
}

// The shoelace sum adds no closing term, so the wire must repeat its first node at the end. The
// unit square from (0, 0), counter-clockwise, gives 0 + 1 + 1 + 0 = 2, halved to 1.
double signed_area(const kez_wire& w) {
  double a = 0.0;
  for (const kez_coords* n = w.head; n != nullptr && n->next != nullptr; n = n->next)
    a += n->x * n->next->y - n->next->x * n->y;
  return a / 2;
}

int contour_total(const kez_spiral_toolpath_region& region) {
  int n = region.contour_count();
  for (int i = 0; i < region.child_count(); ++i) n += contour_total(*region.child_at(i));
  return n;
}
