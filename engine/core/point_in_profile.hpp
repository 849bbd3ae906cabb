#pragma once
// Ray-crossing test of a point against a closed wire.
#include "engine/core/position.hpp"

class kez_wire;

// Most recasts of point_in_profile before it answers by the parity of its last cast.
inline constexpr int kez_point_in_profile_recasts = 360;

// 1 when p lies inside the closed wire (in XY), else 0. The ray starts at p in the plane of the
// wire's first node along `direction`; while a hit falls on a node, the ray turns by one more
// degree about +z, at most 360 times. A point on a node of the wire counts as inside.
int point_in_profile(const kez_wire& wire, const kez_vector& direction, const fm_position& p);
