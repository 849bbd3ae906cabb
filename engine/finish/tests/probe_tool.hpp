#pragma once
// A cutter for tests of the base: its contact passes record what the gathering handed them and
// find a contact by a simple rule, so the gathering, the marks and the face boundary location can
// be followed on a real model.
#include <set>
#include <vector>

#include "engine/core/faceted_model.hpp"
#include "engine/finish/tool.hpp"

class probe_tool : public tool {
 public:
  // How a pass finds its contact among the facets handed to it.
  enum class rule {
    none,         // never a contact
    highest_box,  // the facet's box top
    point_below,  // the plane under the axis point, when the point lies on the facet in XY
  };

  explicit probe_tool(double r, rule contact_rule = rule::none)
      : tool(2 * r, 50, r, 0, 0, 0, 0, 0, 1, 30, 2, 0, 1), contact_rule(contact_rule) {
    radius = step_radius = r;
    squared_radius = r * r;
  }

  struct pass {
    std::vector<PFACET*> a, b;
  };
  std::vector<pass> passes;
  rule contact_rule;

  // Every facet handed to a pass so far.
  std::multiset<PFACET*> presented() const {
    std::multiset<PFACET*> all;
    for (const pass& p : passes) {
      all.insert(p.a.begin(), p.a.end());
      all.insert(p.b.begin(), p.b.end());
    }
    return all;
  }

  double reference_height = 0.0;  // tip offset
  double tip_offset() override { return reference_height; }

  // The push pass only records.
  int drop_on_edges() override {
    passes.push_back({{list_a.items, list_a.items + list_a.count},
                      {list_b.items, list_b.items + list_b.count}});
    retire_candidates();
    return 0;
  }

  int drop_on_facets() override {
    pass p{{list_a.items, list_a.items + list_a.count}, {list_b.items, list_b.items + list_b.count}};
    passes.push_back(p);
    int result = 0;
    for (PFACET* f : list_a.count > 0 ? p.a : p.b) {
      double h = -99999.0;
      if (contact_rule == rule::highest_box) h = f->max_z();
      if (contact_rule == rule::point_below && f->classify_point_xy(fm_position(x, y, 0)) == 0)
        h = f->corner_point(0).z;
      if (h > -99999.0 && h >= contact_height) {
        contact_height = h;
        contact_facet = f;
        contact_point.set(x, y, h);
        result = 1;
      }
    }
    retire_candidates();
    return result;
  }
};
