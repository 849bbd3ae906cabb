/*
 * Converts the header and the address formats between their stored bytes and the structs, low byte
 * first whatever the host's byte order. Reader and Writer are cursors that move on with each
 * field, so the order of the calls alone fixes the file offsets. They check no bounds: the caller
 * provides 652 bytes for a header and 10 for a format.
 */
#include "postproc/machine_file_layout.hpp"

#include <bit>
#include <cstring>

namespace post {
namespace {

// Cursor over a stored record: each call moves past the field it reads or writes.
struct Reader {
  const uint8_t* p;
  template <size_t N>
  void text(char (&field)[N]) {
    // The whole field is copied, bytes after a NUL included, so it goes back to the file
    // unchanged.
    std::memcpy(field, p, N);
    p += N;
  }
  int16_t i16() {
    // The cast through 16 bits restores the sign: bytes 9C FF give 0xFF9C, which is -100.
    auto v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    p += 2;
    return v;
  }
  uint16_t u16() { return static_cast<uint16_t>(i16()); }
  uint32_t u32() {
    // Each byte is widened before its shift, as a high byte of 0x80 or more would overflow a
    // signed int.
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    p += 4;
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  // The bits are taken over as an IEEE float, not converted as a number: 0x3F800000 becomes 1.0.
  float f32() { return std::bit_cast<float>(u32()); }
};

struct Writer {
  uint8_t* p;
  template <size_t N>
  void text(const char (&field)[N]) {
    std::memcpy(p, field, N);
    p += N;
  }
  void u16(uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p += 2;
  }
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
    p += 4;
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
};

// One list of the header's fields, used for both directions.
template <class Io, class H>
void header_fields(Io& io, H& h) {
  io.text(h.text1);
  io.text(h.text2);
  io.text(h.text3);
  io.text(h.title);
  io.text(h.work_folder);
  io.text(h.nc_pattern);
  io.text(h.block_start);
  io.text(h.block_end);
  io.text(h.editor);
  io.text(h.reserved_text);
}

}  // namespace

void decode_header(const uint8_t* bytes, MachineFileHeader& h) {
  Reader r{bytes};
  header_fields(r, h);
  // The cursor stands at 562 here, reaches 580 at max_chars and 588 at the first float. Reserved
  // fields are read too, so that saving can write them back.
  h.output_mode = r.i16();
  h.param564 = r.i16();
  h.param566 = r.i16();
  h.block_increment = r.i16();
  h.param570 = r.i16();
  h.param572 = r.i16();
  h.reserved574 = r.i16();
  h.pair_count = r.i16();
  h.reserved578 = r.i16();
  h.max_chars = r.i32();
  h.max_blocks = r.i32();
  h.limit588 = r.f32();
  h.max_spindle = r.f32();
  h.param596 = r.f32();
  h.limit600 = r.f32();
  h.limit604 = r.f32();
  for (float& v : h.params608) v = r.f32();
  h.limit632 = r.f32();
  for (float& v : h.params636) v = r.f32();
  h.reserved648 = r.i32();
}

void encode_header(const MachineFileHeader& h, uint8_t* bytes) {
  // The order must match decode_header field by field; a swap or omission would put later values
  // at wrong offsets.
  Writer w{bytes};
  header_fields(w, h);
  w.i16(h.output_mode);
  w.i16(h.param564);
  w.i16(h.param566);
  w.i16(h.block_increment);
  w.i16(h.param570);
  w.i16(h.param572);
  w.i16(h.reserved574);
  w.i16(h.pair_count);
  w.i16(h.reserved578);
  w.i32(h.max_chars);
  w.i32(h.max_blocks);
  w.f32(h.limit588);
  w.f32(h.max_spindle);
  w.f32(h.param596);
  w.f32(h.limit600);
  w.f32(h.limit604);
  for (float v : h.params608) w.f32(v);
  w.f32(h.limit632);
  for (float v : h.params636) w.f32(v);
  w.i32(h.reserved648);
}

void decode_format(const uint8_t* bytes, AddressFormat& f) {
  Reader r{bytes};
  f.flags = r.u16();
  // A name may use all 8 bytes and then has no NUL, so it must be read with a length limit.
  r.text(f.name);
}

void encode_format(const AddressFormat& f, uint8_t* bytes) {
  Writer w{bytes};
  w.u16(f.flags);
  w.text(f.name);
}

}  // namespace post
