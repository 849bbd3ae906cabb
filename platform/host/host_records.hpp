#pragma once
// Records of the host's machining database and configuration, shared by the extension, the
// post-processor and the host itself. Records are read by field name: nothing here is laid out
// for byte offsets except `K_GOTO`, which is part of the toolpath contract.
#include <cstdint>

#include "platform/host/list.hpp"
#include "platform/host/host_export.hpp"

struct K_POINT {
  double x, y, z;
};

struct K_CIRCLE {
  K_POINT centre;
  double radius;
  K_POINT normal;
};

// One toolpath point: metres, the move type in the top byte of `word` (governing the move that
// starts here) and the 1-based position of the next point in its low 24 bits (0: last point).
struct K_GOTO {
  double x, y, z;
  uint32_t word;
  float feed;

  uint8_t type() const { return uint8_t(word >> 24); }
  uint32_t link() const { return word & 0xFFFFFFu; }
  void set_type(uint8_t t) { word = (word & 0xFFFFFFu) | (uint32_t(t) << 24); }
  void set_link(uint32_t p) { word = (word & 0xFF000000u) | (p & 0xFFFFFFu); }
  bool operator==(const K_GOTO& o) const {
    return x == o.x && y == o.y && z == o.z && type() == o.type() && feed == o.feed;
  }
};
static_assert(sizeof(K_GOTO) == 32, "K_GOTO is 32 bytes");

// Move types of `K_GOTO`.
inline constexpr uint8_t goto_feed = 0x01, goto_retract = 0x02, goto_clearance = 0x04,
                         goto_approach = 0x08, goto_lead_in = 0x10, goto_lift_off = 0x20,
                         goto_pass_marker = 0x40;
// Highest position a link can name.
inline constexpr uint32_t goto_max_position = 0xFFFFFFu;

// Tool kinds.
inline constexpr uint8_t tool_ball = 10, tool_flat = 11, tool_taper = 12, tool_bull = 13;

struct K_TOOL {
  uint8_t tool_class = 2;
  uint8_t kind = tool_ball;
  double diameter = 0, usable_length = 0, length = 0;
  float spindle_speed = 0, safety_distance = 0, feed = 0;
  uint8_t m_function = 0;
  int16_t settings[2] = {0, 0};
  // The radius the post-processor writes for a ball-end tool (metres).
  double nose_radius = 0;
  double corner_radius = 0, frustum_length = 0, taper_angle = 0;
};
HOSTAPI bool same_tool(const K_TOOL& a, const K_TOOL& b);

// Display attribute of an element: colour index and style word.
struct K_ATTRIBUTE {
  int16_t kind = 0;
  uint8_t colour = 0;
  uint16_t style = 0;
};
HOSTAPI void init_attribute(K_ATTRIBUTE* attribute, int kind);

// Element header: kind (20 plain element, 22 operation, 23 machining, 24 tool), id and parent.
struct K_ELEMENT {
  int16_t kind = 20;
  uint32_t id = 0;
  uint32_t parent = 0;
};

// A host polyline; a closed one does not repeat its first position.
class HOSTAPI Polyline {
 public:
  List<K_POINT> points{16};
  bool closed = false;
  // Takes a copy of the used positions of `source`. Returns 1, 0 when it holds fewer than two.
  int16_t create(const List<K_POINT>* source, bool closed_flag = false);
};

// A curve of the host as a B-spline. The stand-in keeps it as the dense polyline of its points,
// close enough to stand for the curve itself.
class HOSTAPI Spline : public Polyline {
 public:
  Spline() = default;
  Spline(const Spline&) = default;
  Spline& operator=(const Spline&) = default;
  virtual ~Spline();
  // Writes `text` and the number of points to the host's debug output.
  virtual void DebugOutput(const char* text) const;
  // Appends to `out` the points of a polyline that strays at most `chord` from the curve and
  // whose segments turn at most `angle` (radians; 0: no limit) from the curve's own direction.
  // The other three limits are the host's and not used here. 1 when it gave two points or more.
  int16_t polygonise(double chord, double angle, double, double, double, List<K_POINT>* out) const;
  // The curve runs the other way.
  void reverse();
};

// Machining record (element kind 23).
struct K_MACHINING {
  double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  uint8_t first_flag = 0, second_flag = 0;
  char16_t name[64] = {};
};

// Host operation objects (element kind 22). `kind_code` is the first virtual operation.
class HOSTAPI K_OPERATION {
 public:
  virtual int16_t kind_code() const = 0;
  virtual K_OPERATION* clone() const = 0;
  virtual ~K_OPERATION();

  int32_t reserved = 0;
  int32_t id = 0;
  char16_t name[64] = {};
  int16_t spare = 0;
  uint32_t tool_id = 0;
  // The common parameter block (metres, radians).
  double clearance_z = 0, step_over = 0;
  K_POINT box_min{}, box_max{};
  double tolerance = 0, angle_error = 0;
  int16_t transition = 0;
  double safety_distance = 0, stock_thickness = 0, high_limit = 0;
  int16_t boundary_c = 0, lead_kind = 0, use_boundary = 0;
};

#define HOST_OPERATION_KIND(code)                                       \
  int16_t kind_code() const override { return code; }                   \
  K_OPERATION* clone() const override { return new auto(*this); }

class HOSTAPI K_PPLANEOP : public K_OPERATION {
 public:
  HOST_OPERATION_KIND(100)
  double stroke_angle = 0, min_z = 0;
  int16_t limit_stroke = 0, zig_zag = 0;
};

class HOSTAPI K_CONSTANTZOP : public K_OPERATION {
 public:
  HOST_OPERATION_KIND(101)
  double min_z = 0, max_z = 0, spare_value = 0;
  int16_t climb = 0, spare_flag = 0, pick_z_range = 0, triangles_flipped = 0, triangles_flipped_copy = 0;
};

class HOSTAPI K_RADIALOP : public K_OPERATION {
 public:
  HOST_OPERATION_KIND(102)
  double angle_step = 0;
  K_POINT centre{};
  double start_angle = 0, end_angle = 0, min_z = 0;
  int16_t use_outer_boundary = 0, use_inner_curve = 0, direction = 0, zig_zag = 0, pick_angles = 0;
};

class HOSTAPI K_SPIRALOP : public K_OPERATION {
 public:
  HOST_OPERATION_KIND(103)
  double min_z = 0;
  int16_t spiral_in = 0, climb = 0;
};

class HOSTAPI K_3DROUGHOP : public K_OPERATION {
 public:
  HOST_OPERATION_KIND(104)
  double xy_step_over = 0, min_z = 0, max_z = 0, stroke_angle = 0;
  int16_t rough_pattern = 0, one_way = 0, pick_z_range = 0, profile_cut = 0, mach_dir = 0,
          milling_style = 0, triangles_flipped = 0, island_offset = 0, triangles_flipped_copy = 0;
};

// The host's 3D milling operation; its kind comes from the class the extension makes.
class HOSTAPI K_MILL3D : public K_OPERATION {
 public:
  double min_z = 0;
  int16_t limit_stroke = 0;
};

class HOSTAPI K_SINGLEDRIVEOP : public K_MILL3D {
 public:
  HOST_OPERATION_KIND(105)
};
class HOSTAPI K_SINGLESURFOP : public K_MILL3D {
 public:
  HOST_OPERATION_KIND(106)
  int16_t zig_zag = 0;
};
class HOSTAPI K_REMACHININGOP : public K_MILL3D {
 public:
  HOST_OPERATION_KIND(107)
  int16_t left_mach_style = 0, reference_kind = 0;
};

// Display list of the host (opaque).
struct KLST;

// A host toolpath: its point list (owned), and the two positions of the level last drawn by
// `DrawNthLevel` (first position of the level, position that ends it).
class HOSTAPI K_TOOLPATH {
 public:
  List<K_GOTO>* points = nullptr;
  uint32_t level_first = 0, level_end = 0;

  K_TOOLPATH() = default;
  K_TOOLPATH(const K_TOOLPATH&) = delete;
  K_TOOLPATH& operator=(const K_TOOLPATH&) = delete;
  ~K_TOOLPATH();

  // Replaces the point list by an empty one with room for `capacity` points.
  int16_t New(uint32_t capacity);
  // Releases the point list.
  void Free();
  // Appends g; refused (0) when the list cannot grow or the new position exceeds what a link
  // can name.
  int16_t AppendGoto(const K_GOTO& g);
  // Copies the points of `other` (a deep copy). Returns 1 on success.
  int16_t CopyFrom(const K_TOOLPATH& other);
  // Draws the toolpath of machining `id`: flag 0 into the machining display list, 1 into the
  // temporary display list.
  int16_t DrawInCl(uint32_t id, int flag);
  // Draws level n (from 1) into the temporary list and sets level_first / level_end.
  int16_t DrawNthLevel(uint32_t id, int n);
  // Marks `count` points from position `first` along the links (pass markers are passed over),
  // each with a mark under parent 1001 and a point element under parent 1002 whose id is its
  // position, in the temporary list. 0 when `first` is no point or a link is broken.
  int16_t DrawGotoNPoints(uint32_t first, int count);
  // Marks the point at `position` as the start (1) or the end (0) of a range (parent 1001).
  int16_t DrawGotoMark(uint32_t position, int start);
  // Fills `back`: entry p is the position of the point whose link is p (0 for the first); only
  // points of the chain get an entry. 0 when a link is broken or the chain runs in a circle.
  int16_t BuildBackLinkList(List<uint32_t>* back);
  // Stores these points as the toolpath of machining `id`.
  int16_t Update(uint32_t id);
};

// Element wrapper: kind and an owned copy of the element's data (K_OPERATION* for 22,
// K_MACHINING* for 23, K_TOOL* for 24).
class HOSTAPI K_MACH_ELEM {
 public:
  int16_t kind = 20;
  void* data = nullptr;

  K_MACH_ELEM() = default;
  K_MACH_ELEM(K_OPERATION* operation);
  K_MACH_ELEM(K_MACHINING* machining);
  K_MACH_ELEM(K_TOOL* tool);
  K_MACH_ELEM(const K_MACH_ELEM&) = delete;
  K_MACH_ELEM& operator=(const K_MACH_ELEM&) = delete;
  ~K_MACH_ELEM();

  void reset();
  K_OPERATION* operation() const { return kind == 22 ? static_cast<K_OPERATION*>(data) : nullptr; }
  K_MACHINING* machining() const { return kind == 23 ? static_cast<K_MACHINING*>(data) : nullptr; }
  K_TOOL* tool() const { return kind == 24 ? static_cast<K_TOOL*>(data) : nullptr; }
  // Makes this a deep copy of `other`.
  void copy_from(const K_MACH_ELEM& other);
};

// Pick parameters: level and filter mask in; element id, parent and kind out.
inline constexpr uint32_t pick_filter_curves = 2097976, pick_filter_points = 3;
struct PICK_PAR {
  int16_t level = 0;
  uint32_t filter = 0;
  uint32_t id = 0, parent = 0;
  int16_t kind = 0;  // 10 composite curve
  K_POINT point{};
};

struct K_WORKPLANE {
  K_POINT origin{0, 0, 0};
  K_POINT axis{1, 0, 0};
  K_POINT normal{0, 0, 1};
};

// The host's configuration record, used in place.
struct CAD_CFG {
  unsigned char unit = 0;       // 1 inches, else millimetres
  int16_t modified = 0;         // document modified
  int32_t startup_flags = 0;    // set by the extension at start-up
  KLST* main_list = nullptr;
  KLST* machining_list = nullptr;
  KLST* temporary_list = nullptr;
  KLST* xor_list = nullptr;
  KLST* highlight_list = nullptr;
  int16_t pick_level = 0;
  char16_t work_dir[256] = {};
  int16_t pick_size = 5;  // pick aperture, screen pixels
};

extern HOSTAPI CAD_CFG cad_cfg;
extern HOSTAPI K_WORKPLANE wpl;
