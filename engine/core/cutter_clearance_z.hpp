#pragma once
// Height from which the flat, bull-nose and taper cutters measure contact depths; 99999.0 at
// start-up.
inline double kez_clearance_z = 99999.0;
