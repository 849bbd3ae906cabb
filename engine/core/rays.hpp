#pragma once
// The engine's half line, its crossing with a plane, and the sorted points where it meets a wire.
#include "engine/core/engine_list.hpp"
#include "engine/core/infinite_plane.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

class kez_wire;
struct Hit;

struct fm_ray {
  fm_position origin;
  kez_vector direction{1.0, 0.0, 0.0};  // stored as given; callers pass a unit vector

  fm_ray() = default;
  fm_ray(const fm_position& start, const kez_vector& dir) : origin(start), direction(dir) {}
  fm_ray& from_xyz(double x, double y, double z, const kez_vector& dir) {
    origin.set(x, y, z);
    direction = dir;
    return *this;
  }
  fm_position point_at(double t) const {
    return {origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z};
  }
  // The crossing with the plane ahead of the origin: 0 when the ray runs parallel to it (|d . n|
  // not above 1e-6) or meets it at t <= 0.
  int hit_plane(const infinite_plane& plane, fm_position& out) const;
  KEZ_POOLED(fm_ray)
};

// 0 for a null wire or a ray that meets nothing. Else appends the hit points (new fm_position
// records) to `points` sorted by ray parameter, ascending when the flag is 1, and hands the first
// and the last hit of that order to the caller (the same Hit when there is one); 1.
int ray_hits(const fm_ray& ray, const kez_wire* wire, MCX_Lin_List* points, int ascending, Hit** first, Hit** last);
// The hit with the largest parameter and its point; the Hit goes to the caller. 0 as ray_hits.
int ray_last_hit(const fm_ray& ray, const kez_wire* wire, fm_position& point, Hit** hit);
