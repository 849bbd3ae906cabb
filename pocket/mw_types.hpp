#pragma once
// Small value types of the offset library: vector, interval with open ends, box, pooled point,
// and the shared tolerances.
#include <optional>

#include "pocket/pkt_pool.hpp"

// Point tolerance: 1e-6, raised to 1e-4 while loops are closed (and put back after).
extern double pkt_point_tol;
// Cross products, angle differences and line parameters.
inline constexpr double pkt_angle_tol = 1e-9;

// Angle constants as the library has always written them (not M_PI: a different double; the
// half is not pkt_pi / 2 either). The larger multiples are the doubles of the decimal values
// the zig-zag scan always used (4.71238898038469, 9.42477796076937, 12.56637061435916).
inline constexpr double pkt_pi = 3.14159265358979;
inline constexpr double pkt_half_pi = 1.5707963267949;
inline constexpr double pkt_two_pi = 6.28318530717958;
inline constexpr double pkt_three_half_pi = pkt_pi + pkt_half_pi;
inline constexpr double pkt_three_pi = 3 * pkt_pi;
inline constexpr double pkt_four_pi = 4 * pkt_pi;

struct mw_vector {
  double x = 0.0, y = 0.0, z = 0.0;

  mw_vector() = default;
  mw_vector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  mw_vector operator+(const mw_vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  mw_vector operator-(const mw_vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  mw_vector operator*(double s) const { return {x * s, y * s, z * s}; }
  mw_vector operator/(double s) const { return {x / s, y / s, z / s}; }
  mw_vector& operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  double dot(const mw_vector& o) const { return x * o.x + y * o.y + z * o.z; }
  mw_vector cross(const mw_vector& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  double length() const;
  // Each coordinate strictly closer than pkt_point_tol (read at call time).
  static bool equals(const mw_vector& a, const mw_vector& b);
  // The vector divided by its length, or the zero vector below length 1e-10.
  static mw_vector unit(double x, double y, double z);
  static mw_vector unit(const mw_vector& v) { return unit(v.x, v.y, v.z); }
};

inline mw_vector operator*(double s, const mw_vector& v) { return v * s; }

// kind 1 bounded, 2 bounded below only, 3 bounded above only, 4 unbounded.
struct mw_interval {
  double low = 1.0, high = 0.0;
  int kind = 1;

  mw_interval() = default;
  mw_interval(double a, double b);
  // With kind 0 the kind follows from which bounds are present.
  mw_interval(int kind, std::optional<double> low, std::optional<double> high);

  bool has_low() const { return kind == 1 || kind == 2; }
  bool has_high() const { return kind == 1 || kind == 3; }
  static int overlaps(const mw_interval& a, const mw_interval& b);
};

// The default box is empty and overlaps nothing.
struct mw_box {
  mw_interval x, y;

  mw_box() = default;
  mw_box(const mw_interval& xi, const mw_interval& yi) : x(xi), y(yi) {}

  // 1 when either box is missing, or both intervals overlap.
  static int overlaps(const mw_box* p, const mw_box* q);
  static mw_interval x_interval(const mw_box* b);
  static mw_interval y_interval(const mw_box* b);
};

// A pooled point for points kept in lists.
struct mw_position : mw_vector {
  mw_position(double x_, double y_, double z_) : mw_vector(x_, y_, z_) {}
  PKT_POOLED(mw_position)
};

// atan2 of the direction, with 2 pi added below -pkt_angle_tol.
double vector_angle_2pi(double dy, double dx);

// Whether an angle lies in the sweep from start to end (direction 1 clockwise, else
// counter-clockwise).  Both end angles count as inside for direction 1, outside otherwise.
int angle_in_sweep(double angle, double start, double end, int direction);

// XY extent of an arc.
void arc_extent_box(const mw_vector& start, const mw_vector& end, const mw_vector& centre,
                    int direction, double* lx, double* ly, double* hx, double* hy);
