#pragma once
// The solid-modelling kernel stand-in. A solid is a tagged body of faces; a box, cylinder or
// sphere on a plate is kept by its dimensions and faceted at the tolerance asked for, a mesh
// (read from STL) by its triangles. Faceting renders through the graphical-output table: per
// face an open segment (type 2017, the face's key), one output segment per triangle (primitive
// type 3007, nine doubles in metres) and a close segment. Every call can be made to fail with a
// chosen error code. All lengths are metres.
#include <cstdint>
#include <string>

#define KERNELAPI __attribute__((visibility("default")))

inline constexpr int kernel_segment_body = 2001, kernel_segment_face = 2017;
inline constexpr int kernel_primitive_triangle = 3007;
inline constexpr int kernel_go_entries = 25;
inline constexpr int kernel_go_output_segment = 5, kernel_go_open_segment = 6, kernel_go_close_segment = 7;

// Graphical-output callbacks. `info` holds the segment's record: info[0] the segment type of the
// open segment, info[1] the primitive type. Each writes 0 (go on) or an error code to `error`.
using KernelOutputSegment = void (*)(const int* info, const double* geometry, int* error);
using KernelOpenSegment = void (*)(int segment_type, uint32_t key, int* error);
using KernelCloseSegment = void (*)(int segment_type, uint32_t key, int* error);

struct KernelGoTable {
  void* entries[kernel_go_entries];
};

// Facet option codes.
inline constexpr int facet_option_curvature = 26, facet_option_chord = 30, facet_option_chord_plane = 24,
                     facet_option_chord_surface = 29;

// ---- Calls of the extension (results: 0 success, else a kernel error code) ----
KERNELAPI int kernel_get_go_table(KernelGoTable* table);
KERNELAPI int kernel_set_go_table(const KernelGoTable* table);
// `result` non-zero when the solid is a valid body.
KERNELAPI int kernel_check_solid(uint32_t solid, int attribute_definition, int* result, int options);
KERNELAPI int kernel_solid_box(uint32_t solid, double box[6], int* error);
// Attribute of `attribute_definition` on the solid (0: found, `attribute` set).
KERNELAPI int kernel_find_attribute(uint32_t solid, int attribute_definition, uint32_t* attribute);
KERNELAPI int kernel_delete_attribute(uint32_t attribute, int, int, int* out);
// Marks face `face` with an attribute of `attribute_definition`.
KERNELAPI int kernel_add_attribute(uint32_t face, int attribute_definition, uint32_t* attribute);
// Facets `solid` through the installed output table. `tags` name double lists made with
// kernel_make_double_list: chord tolerance and angle (radians) decide the subdivision.
KERNELAPI int kernel_render_facets(int options, const int* codes, const uint32_t* tags, uint32_t solid, int* out,
                                   int* error);
KERNELAPI uint32_t kernel_make_double_list(int count, const double* values);

// ---- Faces, their surfaces and iso-parameter curves (see surfaces.hpp for the parameters) ----
// Codes of a parameter range's ends, and the directions of iso curves.
inline constexpr int kernel_range_unbounded = 18000, kernel_range_periodic = 18001, kernel_range_bounded = 18002;
inline constexpr int kernel_iso_along_first = 13716;   // the first parameter runs, the second is fixed
inline constexpr int kernel_iso_along_second = 13715;  // the second runs, the first is fixed
// Error codes of these calls.
inline constexpr int kernel_error_no_entity = 2, kernel_error_no_surface = 3, kernel_error_off_face = 4,
                     kernel_error_bad_argument = 5;
// The face numbered `number` (from 1, in the solid's order).
KERNELAPI int kernel_solid_face(uint32_t solid, int number, uint32_t* face);
// The face's surface (the same tag on every call).
KERNELAPI int kernel_face_surface(uint32_t face, uint32_t* surface);
// The surface's two parameter ranges (first from, first to, second from, second to) with a code
// for each end.
KERNELAPI int kernel_surface_ranges(uint32_t surface, double ranges[4], int codes[4]);
// The face's own box in its surface's parameters, in the same order.
KERNELAPI int kernel_face_parameter_box(uint32_t face, double box[4]);
// A new curve: the iso-parameter curve of the surface at `value` of its fixed parameter, over
// the surface's whole range of the running one.
KERNELAPI int kernel_make_iso_curve(uint32_t surface, int direction, double value, uint32_t* curve);
// The interval of the curve's parameter over which it lies on the face.
KERNELAPI int kernel_curve_interval_on_face(uint32_t curve, uint32_t face, double interval[2]);
// A new curve: the part of `curve` from `from` to `to` (within its interval, from < to).
KERNELAPI int kernel_cut_curve(uint32_t curve, double from, double to, uint32_t* cut);
KERNELAPI int kernel_curve_interval(uint32_t curve, double interval[2]);
KERNELAPI int kernel_curve_point(uint32_t curve, double t, double point[3]);
// Deletes curves.
KERNELAPI int kernel_delete_entities(int count, const uint32_t* entities);

// ---- Model building (the host) ----
KERNELAPI uint32_t kernel_make_box(const double low[3], const double high[3]);
KERNELAPI uint32_t kernel_make_cylinder(const double base_centre[3], double radius, double height);
// A sphere resting on a square plate: plate 4r wide and r/2 thick under the sphere's centre.
KERNELAPI uint32_t kernel_make_sphere_on_plate(const double centre[3], double radius);
// Reads an ASCII or binary STL file as one mesh solid; coordinates are multiplied by `scale`.
// 0 with `error` set when the file is missing or malformed.
KERNELAPI uint32_t kernel_read_stl(const std::string& path, double scale, std::string* error);
KERNELAPI bool kernel_solid_exists(uint32_t solid);
// Makes the n-th next call of kernel function `call` answer `error_code`.
KERNELAPI void kernel_fail_call(const std::string& call, int error_code, int n = 1);
// Forgets every solid, tag and failure; the output table goes back to the kernel's own.
KERNELAPI void kernel_reset();
