#pragma once
// The material of a level contour's islands: which island a facet rising above the level
// belongs to, read from where its part above the level lies in plan (that part is convex, so it
// lies in one island). A facet in no island, a wall, or a facet wholly at or below the level
// belongs to none; so does every facet when the islands cannot be told apart.
//
// Driving one island's pass, the push passes by the other islands' material; driving the
// contour's own pass, it passes by all of theirs. What belongs to no island is met by every pass.
#include <unordered_map>
#include <vector>

#include "engine/finish/passed_material.hpp"

class kez_profile;

class level_island_material : public passed_material {
 public:
  // The contour's children at level z; the profiles are read here and not kept.
  level_island_material(const kez_profile& contour, double z);

  // The island (child index) the facet belongs to; -1 for none.
  int owner(const PFACET* facet);
  // The island whose pass is driven; -1 for the contour's own pass.
  void drive_around(int island) { driven = island; }
  bool passes_by(const PFACET* facet) override;

 private:
  struct outline {
    std::vector<double> x, y;
    double min_x, min_y, max_x, max_y;
  };
  bool part_above(const PFACET* facet, double& px, double& py) const;

  std::vector<outline> islands;
  double level_z;
  int driven = -1;
  std::unordered_map<const PFACET*, int> owners;
};
