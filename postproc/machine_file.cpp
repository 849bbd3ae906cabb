/*
 * Moves a machine file between disk and memory, where the fixed tables sit at set offsets and the
 * event text follows from byte 13000. Loading reads all the pieces first, then decodes the tables,
 * fills empty header texts from the "NUVEX.PAR" values and scans the text into the event table.
 * Saving encodes the same tables again but leaves the event text on disk alone, while the image
 * function appends the text as well. The pair count in the header decides how many pairs are read
 * or written, so the header has to be decoded before the pairs.
 */
#include "postproc/machine_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "postproc/name_tables.hpp"

namespace post {
namespace {

constexpr size_t formats_bytes = pages * formats_per_page * format_size;
constexpr size_t descriptions_bytes = description_count * description_size;

// Reads up to `size` bytes at `offset`; returns the count read, or -1 on a read error.
long read_at(int fd, uint8_t* out, size_t size, size_t offset) {
  size_t got = 0;
  while (got < size) {
    // pread may deliver less than asked, so the loop goes on until the buffer is full or the file
    // ends; a short count tells the caller where the file stopped.
    ssize_t n = pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<long>(got);
}

bool write_at(int fd, const uint8_t* data, size_t size, size_t offset) {
  size_t put = 0;
  while (put < size) {
    ssize_t n = pwrite(fd, data + put, size - put, static_cast<off_t>(offset + put));
    // Zero bytes written counts as a failure too, as the loop would otherwise never advance.
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}

// mf.header must already be set, because stored_pairs takes the count from it. Entry 5 of page 2
// is read at 1000 + 205 * 10 = 3050. Pairs past the count keep what mf held before.
void decode_tables(const uint8_t* fixed, MachineFile& mf) {
  for (size_t p = 0; p < pages; ++p)
    for (size_t k = 0; k < formats_per_page; ++k)
      decode_format(fixed + formats_offset + (p * formats_per_page + k) * format_size, mf.formats[p][k]);
  std::memcpy(mf.descriptions, fixed + descriptions_offset, descriptions_bytes);
  for (size_t i = 0; i < stored_pairs(mf.header); ++i) {
    const uint8_t* b = fixed + pairs_offset + 4 * i;
    mf.pairs[i].first = static_cast<int16_t>(b[0] | b[1] << 8);
    mf.pairs[i].second = static_cast<int16_t>(b[2] | b[3] << 8);
  }
}

// Header, formats, descriptions and pairs at their file offsets.
std::vector<uint8_t> encode_tables(const MachineFile& mf) {
  // Zero-filled, so the gap between the header's end at 652 and the formats at 1000 is zero in the
  // image. With 3 pairs the image is 12012 bytes long.
  std::vector<uint8_t> out(pairs_offset + 4 * stored_pairs(mf.header), 0);
  encode_header(mf.header, out.data());
  for (size_t p = 0; p < pages; ++p)
    for (size_t k = 0; k < formats_per_page; ++k)
      encode_format(mf.formats[p][k], out.data() + formats_offset + (p * formats_per_page + k) * format_size);
  std::memcpy(out.data() + descriptions_offset, mf.descriptions, descriptions_bytes);
  for (size_t i = 0; i < stored_pairs(mf.header); ++i) {
    uint8_t* b = out.data() + pairs_offset + 4 * i;
    auto f = static_cast<uint16_t>(mf.pairs[i].first), s = static_cast<uint16_t>(mf.pairs[i].second);
    b[0] = uint8_t(f), b[1] = uint8_t(f >> 8), b[2] = uint8_t(s), b[3] = uint8_t(s >> 8);
  }
  return out;
}

template <size_t N>
void take_default(char (&field)[N], const std::string& value) {
  // A value too long for the field is dropped by set_field_text and the field stays empty; a
  // 30-byte field takes at most 29 characters.
  if (field[0] == 0 && !value.empty()) set_field_text(field, value);
}

// Builds the event table over mf.text. Returns load_ok or the result that ended the scan.
short scan_events(MachineFile& mf) {
  const std::vector<char>& t = mf.text;
  int current = 0;
  int16_t count = 0;
  auto close_current = [&] {
    if (current != 0) mf.events[current].lines = count;
  };
  size_t pos = 0;
  while (pos < t.size()) {
    if (t[pos] == ' ') {
      ++pos;
      continue;
    }
    if (t[pos] == 0) {
      if (count < INT16_MAX) ++count;
      ++pos;
      continue;
    }
    size_t end = pos;
    while (t[end] != 0) ++end;  // the text always ends with a NUL
    if (t[pos] == '$') {
      // Closing comes before the name checks, so an early return below still leaves the previous
      // event with its full line count.
      close_current();
      std::string_view name(&t[pos + 1], end - pos - 1);
      int e = PPLookupName(event_names(), name);
      if (e == 0) {
        if (name.size() > size_t(user_name_width)) return load_name_too_long;
        if (mf.user_events == max_user_events) return load_too_many_events;
        append_event_name(mf.user_names, name);
        e = first_user_event + mf.user_events++;
      }
      current = e;
      count = 0;
      // This is the offset just past the name's NUL. It equals the text size when the '$' line is
      // the last one, and lines is then 0. A predefined name that occurs again overwrites its
      // entry, so the later template counts.
      mf.events[e].first = static_cast<int32_t>(end + 1);
    } else if (count < INT16_MAX) {
      ++count;
    }
    pos = end + 1;
  }
  close_current();
  return load_ok;
}

}  // namespace

// Spaces are removed throughout a line, inside values too: "#EDITOR = ED X" gives the value "EDX".
// The split is at the first '=', so a value may contain more of them, and a repeated key keeps its
// last value.
ParValues read_par_file(const std::string& path) {
  ParValues par;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return par;
  std::string content;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
  std::fclose(f);
  // Character 0x1A is the old DOS end-of-file mark; what follows it is ignored.
  if (size_t eof = content.find('\x1a'); eof != std::string::npos) content.resize(eof);
  size_t pos = 0;
  while (pos < content.size()) {
    // Lines are read 254 characters at a time, as the stored fields are short.
    size_t nl = content.find('\n', pos);
    size_t end = nl == std::string::npos ? content.size() : nl;
    if (end - pos > 254) end = pos + 254;
    std::string line;
    for (size_t i = pos; i < end; ++i)
      if (content[i] != ' ') line.push_back(content[i]);
    // After a cut at 254 characters the rest is taken as a line of its own, which is ignored
    // unless it starts with '#'.
    pos = (end < content.size() && content[end] == '\n') ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] != '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "#EDITOR") par.editor = value;
    else if (key == "#WORKF") par.work_folder = value;
    else if (key == "#BLOCK") par.block = value;
    else if (key == "#FILES") par.files = value;
  }
  return par;
}

short load_machine_file(MachineFile& mf, const std::string& path, const ParValues& par) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return load_unreadable;
  std::vector<uint8_t> fixed(event_text_offset, 0);
  long got = read_at(fd, fixed.data(), pairs_offset, 0);
  MachineFileHeader header{};
  if (got > 0) decode_header(fixed.data(), header);
  // stored_pairs caps the count at 250, so at most 1000 bytes are read and they end exactly at
  // 13000, the size of the buffer.
  size_t pair_bytes = got > 0 ? 4 * stored_pairs(header) : 0;
  long got_pairs = pair_bytes ? read_at(fd, fixed.data() + pairs_offset, pair_bytes, pairs_offset) : 0;
  // One byte more than is read, which leaves room for a closing NUL after a full 32000-byte text.
  std::vector<char> text(event_text_size + 1, 0);
  long got_text = got > 0 ? read_at(fd, reinterpret_cast<uint8_t*>(text.data()), event_text_size, event_text_offset) : 0;
  close(fd);
  // An empty file is a new machine file: everything keeps its content, no events. Any other file
  // must hold its tables whole.
  if (got < 0 || got_pairs < 0 || got_text < 0) return load_unreadable;
  // With 3 pairs the file must reach byte 12012. Event text may be absent altogether; the file
  // then loads without events.
  if (got != 0 && (size_t(got) < pairs_offset || size_t(got_pairs) < pair_bytes)) return load_unreadable;

  if (got > 0) {
    mf.header = header;
    decode_tables(fixed.data(), mf);
  }
  take_default(mf.header.editor, par.editor);
  take_default(mf.header.work_folder, par.work_folder);
  take_default(mf.header.nc_pattern, par.block);

  // A last line without its NUL is closed here, so no line runs past the text read.
  size_t n = static_cast<size_t>(got_text);
  if (n > 0 && text[n - 1] != 0) ++n;
  text.resize(n);
  mf.text = std::move(text);
  mf.user_names.assign(1, 'D');
  mf.user_events = 0;
  // The old table must be cleared first, since the scan sets just the events it finds and others
  // would keep offsets into the replaced text.
  mf.events.fill(EventEntry{});
  return scan_events(mf);
}

bool read_stored_header(const std::string& path, MachineFileHeader& h) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t bytes[header_size];
  const long got = read_at(fd, bytes, header_size, 0);
  close(fd);
  // h is written only after a whole header was read, so the caller's copy survives a failure.
  if (got != long(header_size)) return false;
  decode_header(bytes, h);
  return true;
}

short save_machine_file(const MachineFile& mf, const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  std::vector<uint8_t> image = encode_tables(mf);
  // The three writes skip bytes 652 to 999 and stop before the event text, so both stay as stored.
  // After a failed write the later ones are not tried, but the earlier parts are already on disk.
  bool ok = write_at(fd, image.data(), header_size, 0) &&
            write_at(fd, image.data() + formats_offset, pairs_offset - formats_offset, formats_offset) &&
            write_at(fd, image.data() + pairs_offset, image.size() - pairs_offset, pairs_offset);
  // close stands first so that it runs even after a failed write; its result counts because some
  // write errors are reported only then.
  ok = close(fd) == 0 && ok;
  return ok ? 0 : -1;
}

std::vector<uint8_t> machine_file_image(const MachineFile& mf) {
  std::vector<uint8_t> image = encode_tables(mf);
  if (!mf.text.empty()) {
    image.resize(event_text_offset, 0);
    // The cap drops the extra NUL that loading adds after a full 32000-byte text; the next load
    // adds it again.
    size_t n = mf.text.size() < event_text_size ? mf.text.size() : event_text_size;
    image.insert(image.end(), mf.text.begin(), mf.text.begin() + static_cast<long>(n));
  }
  return image;
}

void reset_machine_file(MachineFile& mf) {
  MachineFileHeader& h = mf.header;
  // The fields decay to pointers here, so sizeof would not give their length; only fields of
  // exactly 30 bytes may join this list.
  for (auto* field : {h.text1, h.text2, h.text3, h.work_folder, h.nc_pattern, h.block_start, h.block_end})
    std::memset(field, 0, 30);
  std::memset(h.title, 0, sizeof h.title);
  std::memset(h.editor, 0, sizeof h.editor);
  std::memset(h.reserved_text, 0, sizeof h.reserved_text);
  h.output_mode = h.param564 = h.param566 = h.block_increment = h.param570 = h.param572 = 0;
  // A pair_count of 0 puts the pair table out of use, though its entries stay in memory, as do the
  // descriptions and the event text.
  h.reserved574 = h.pair_count = 0;
  h.max_chars = h.max_blocks = 0;
  h.limit588 = h.max_spindle = h.param596 = h.limit600 = h.limit604 = 0;
  for (float& v : h.params608) v = 0;
  h.limit632 = 0;
  for (float& v : h.params636) v = 0;
  for (auto& page : mf.formats)
    for (auto& f : page) f = AddressFormat{};
}

}  // namespace post
