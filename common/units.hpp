#pragma once
// Length units that cross module borders: the host keeps lengths in metres, the engine and the
// pictures in millimetres, and the user may work in inches. A conversion multiplies or divides
// by one of these, as the code that converts has always done, so results stay the same doubles.
inline constexpr double millimetres_per_metre = 1000.0;
inline constexpr double metres_per_millimetre = 0.001;
inline constexpr double metres_per_inch = 0.0254;

// A host length (metres) as an engine length (millimetres), and back; both multiply.
inline constexpr double in_millimetres(double metres) { return metres * millimetres_per_metre; }
inline constexpr double in_metres(double millimetres) { return millimetres * metres_per_millimetre; }
