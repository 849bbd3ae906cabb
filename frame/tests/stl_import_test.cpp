/*
 * Checks the STL import at three levels: splitting text into lines, the ASCII and binary readers,
 * and the full import from file question to built piece. Generated facets or deliberately spoilt
 * bytes go into a scratch file, a reader fills a facet list, and the test compares the list, the
 * return value and the logged boxes. Questions are answered from a script queued before the call,
 * so a leftover step means that an expected question was not asked. Lists count from 1, file units
 * become metres, and a failed import must leave the previous piece and grid as they were.
 */
#include "frame/stl_import.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/faceted_model.hpp"
#include "engine/core/model_state.hpp"
#include "frame/tests/piece_test_support.hpp"

namespace {

using host::session;
using host::testing::queue_answers;
using piece_test::wide;

// Two facets of solid 1 in the file's unit, with `end` after every line.
std::string two_facets(const std::string& end) {
  // The text has 16 lines, and the tests below depend on its exact wording. They look up pieces
  // such as "vertex 0 0 0", which occurs only in the first facet, or "vertex 10 10 0", which
  // occurs only in the second, and they expect fixed line numbers in the error boxes. Another line
  // or a different indent would break those searches and numbers.
  return "solid part" + end + " facet normal 0 0 1" + end + "  outer loop" + end + "   vertex 0 0 0" + end +
         "   vertex 10 0 0" + end + "   vertex 0 10 0" + end + "  endloop" + end + " endfacet 1" + end +
         " facet normal 0 0 1" + end + "  outer loop" + end + "   vertex 10 0 0" + end + "   vertex 10 10 0" + end +
         "   vertex 0 10 0" + end + "  endloop" + end + " endfacet 1" + end + "endsolid part" + end;
}

// A binary file: header, the count, and `facets` records of (normal, three corners).
std::string mdl_file(uint32_t count, const std::vector<std::array<float, 12>>& facets) {
  // An 80-byte header and a 4-byte count put the first record at byte 84, and each record takes 50
  // bytes: 12 floats and 2 closing bytes. Two facets therefore make 184 bytes. The count is
  // written as given and not checked against the records, so that tests can make it lie.
  std::string bytes(80, 'h');
  // Lowest byte first: a count of 5 becomes 05 00 00 00. Shifting fixes this order whatever the
  // byte order of the machine running the test.
  for (int i = 0; i < 4; ++i) bytes += char((count >> (8 * i)) & 0xFF);
  for (const auto& f : facets) {
    for (float v : f) {
      uint32_t bits;
      std::memcpy(&bits, &v, 4);
      for (int i = 0; i < 4; ++i) bytes += char((bits >> (8 * i)) & 0xFF);
    }
    // The closing bytes are deliberately not zero: a reader that took them for a solid number
    // would fail the tests that expect solid 0 from binary files.
    bytes += std::string("\x01\x02", 2);
  }
  return bytes;
}

// A normal along z, then the corners (x 0 0), (x+1 0 0) and (x 1 0). A different x per record lets
// a test tell which record it is looking at.
std::array<float, 12> flat_facet(float x) { return {0, 0, 1, x, 0, 0, x + 1, 0, 0, x, 1, 0}; }

// Adds the shortest route from test bytes to each reader and to the whole import. The helpers
// write into the session's folder under a name whose ending matters only to `import`, since the
// two readers are called directly.
class StlImport : public piece_test::PieceSession {
 protected:
  int16_t read_ascii(const std::string& text, List<StlFacet>& facets) {
    const std::u16string path = wide(folder.file("part.stl", text));
    return read_stl_ascii(path.c_str(), facets);
  }
  // Queues no answer itself: the binary reader asks for confirmation before it reads, so the
  // caller must have queued a "yes" or a "no".
  int16_t read_binary(const std::string& bytes, List<StlFacet>& facets) {
    const std::u16string path = wide(folder.file("part.mdl", bytes));
    return read_stl_binary(path.c_str(), facets);
  }
  // Runs menu command 1's import on `name` holding `bytes`, with the further answers.
  int16_t import(const std::string& name, const std::string& bytes, const std::string& answers = "") {
    // The file question comes first, so its answer leads the script; `answers` must follow in the
    // order in which the import asks.
    queue_answers("file " + folder.file(name, bytes) + "\n" + answers);
    return import_stl(piece);
  }
};

TEST_F(StlImport, ExportersAsciiVariantsReadAlike) {
  struct Case {
    const char* what;
    std::string text;
  };
  std::string upper = two_facets("\n");
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string tabs = two_facets("\n");
  for (char& c : tabs)
    if (c == ' ') c = '\t';
  // Combines CR LF line ends with signs, exponents in both letter cases and a negative zero. All
  // these spellings stand for the same 10 and 0, so the expected corners do not change.
  std::string exponents = two_facets("\r\n");
  for (auto [from, to] : {std::pair<std::string, std::string>{"vertex 10 0 0", "vertex 1.0E+01 0.0e0 -0E-3"},
                          {"vertex 0 10 0", "vertex +0.000000e+00 1e1 0"}})
    for (size_t at = exponents.find(from); at != std::string::npos; at = exponents.find(from, at + 1))
      exponents.replace(at, from.size(), to);
  std::string trailing = two_facets("\n");
  // Each replacement begins with the text it replaces, so the search goes on behind it; resuming
  // at the same position would find the same match for ever.
  for (auto [from, to] : {std::pair<std::string, std::string>{"endloop", "endloop  trailing words"},
                          {"outer loop", "outer loop extra"}, {"facet normal 0 0 1", "facet normal 0 0 1 extra"}})
    for (size_t at = trailing.find(from); at != std::string::npos; at = trailing.find(from, at + to.size()))
      trailing.replace(at, from.size(), to);
  const Case cases[] = {{"LF", two_facets("\n")},    {"CR LF", two_facets("\r\n")}, {"CR", two_facets("\r")},
                        {"upper case", upper},       {"tabs", tabs},                {"exponents", exponents},
                        {"trailing text", trailing}, {"blank lines", two_facets("\n\n")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session().log.clear();
    List<StlFacet> facets(stl_facet_step);
    ASSERT_EQ(read_ascii(c.text, facets), 1);
    ASSERT_EQ(facets.positions(), 2u);
    // The second facet is checked because reaching it proves that the first one was closed
    // properly. Its corners are (10 0 0), (10 10 0) and (0 10 0), hence 0.010 and 0.0 in metres.
    const StlFacet& second = *facets.get(2);
    EXPECT_DOUBLE_EQ(second.corner[0][0], 0.010);  // millimetres to metres
    EXPECT_DOUBLE_EQ(second.corner[1][1], 0.010);
    EXPECT_DOUBLE_EQ(second.corner[2][0], 0.0);
    EXPECT_DOUBLE_EQ(second.normal[2], 1.0);
    EXPECT_EQ(second.solid, 1);
    EXPECT_EQ(second.used, 0);
    EXPECT_TRUE(session().script_errors.empty());
    EXPECT_FALSE(logged("box"));
  }
}

TEST_F(StlImport, LinesEndAtEachBreakAndAfter255Characters) {
  // Covers CR LF as one break, then LF alone, CR alone, and LF followed by CR as two breaks. The
  // last line is "e" and 300 x: the first 255 characters take the "e" and 254 x, which leaves 46 x
  // for a line of their own.
  const std::string text = "a\r\nb\nc\rd\n\re" + std::string(300, 'x');
  std::vector<std::string> lines;
  // `begin` and `end` enclose the text without its break, and `next` is where the following line
  // starts. `next` has to move forward on every call, or this loop would not end.
  for (size_t at = 0; at < text.size();) {
    const StlLine line = next_stl_line(text.data(), text.size(), at);
    lines.push_back(text.substr(line.begin, line.end - line.begin));
    at = line.next;
  }
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], "b");
  EXPECT_EQ(lines[2], "c");
  EXPECT_EQ(lines[3], "d");
  EXPECT_EQ(lines[4], "");  // LF then CR: two line ends
  EXPECT_EQ(lines[5], std::string(1, 'e').append(254, 'x'));
  EXPECT_EQ(lines[6], std::string(46, 'x'));  // nothing swallowed at the break
}

TEST_F(StlImport, StandardFileWithoutSolidNumbersAsksOnce) {
  std::string text = two_facets("\n");
  // The search may restart at the same position because the shortened "endfacet" no longer matches
  // "endfacet 1".
  for (size_t at = text.find("endfacet 1"); at != std::string::npos; at = text.find("endfacet 1", at))
    text.replace(at, 10, "endfacet");
  List<StlFacet> facets(stl_facet_step);
  // One answer is queued for two facets that both lack a number, so a second question would find
  // no answer waiting.
  queue_answers("dialog Carvex\nyes\n");
  ASSERT_EQ(read_ascii(text, facets), 1);
  EXPECT_EQ(facets.positions(), 2u);
  EXPECT_EQ(facets.get(1)->solid, 0);
  EXPECT_EQ(piece_test::PieceSession::logged("dialog 260 \"Carvex\""), true);
  EXPECT_TRUE(session().steps.empty());
  EXPECT_TRUE(session().script_errors.empty());

  List<StlFacet> refused(stl_facet_step);
  queue_answers("dialog Carvex\nno\n");
  EXPECT_EQ(read_ascii(text, refused), 0);
}

TEST_F(StlImport, SolidNumbersOutOfRangeCountAsMissing) {
  // Negative, huge, not a number, infinite, and 2^32, which is one more than 32 unsigned bits can
  // hold. Only the first facet gets the bad number: it falls back to solid 0 after one question,
  // while the second keeps its 1.
  for (const char* number : {"-3", "1e300", "nan", "inf", "4294967296"}) {
    SCOPED_TRACE(number);
    std::string text = two_facets("\n");
    const size_t at = text.find("endfacet 1");
    text.replace(at, 10, std::string("endfacet ") + number);
    List<StlFacet> facets(stl_facet_step);
    queue_answers("dialog Carvex\nyes\n");
    ASSERT_EQ(read_ascii(text, facets), 1);
    EXPECT_EQ(facets.get(1)->solid, 0);
    EXPECT_EQ(facets.get(2)->solid, 1);
    EXPECT_TRUE(session().steps.empty());
  }
}

TEST_F(StlImport, MalformedLinesAreReportedWithTheirLineNumber) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    int result;
    const char* box;
    // Facets expected in the list afterwards. The cases that return 0 break in the first facet and
    // so keep none; a wrong number of corners is reported too, but reading goes on and returns 1.
    uint32_t kept = 0;
  };
  // Line numbers: "solid part" is 1, the first "vertex" 4, the second "endfacet" 15.
  const Case cases[] = {
      {"one number", "vertex 0 0 0", "vertex 0", 0, "Carvex\": Carvex 4"},
      {"last number missing", "vertex 0 0 0", "vertex 0 0", 0, "Carvex\": Carvex 4"},
      {"comma separated", "vertex 0 0 0", "vertex 0,0,0", 0, "Carvex\": Carvex 4"},
      {"not a number", "vertex 0 0 0", "vertex 0 zero 0", 0, "Carvex\": Carvex 4"},
      {"nan", "vertex 0 0 0", "vertex nan 0 0", 0, "Carvex\": Carvex 4"},
      {"infinite", "vertex 0 0 0", "vertex 0 0 1e999", 0, "Carvex\": Carvex 4"},
      {"normal short", "facet normal 0 0 1", "facet normal 0 0", 0, "Carvex\": Carvex 2"},
      {"normal nan", "facet normal 0 0 1", "facet normal 0 nan 1", 0, "Carvex\": Carvex 2"},
      {"second keyword", "facet normal 0 0 1", "facet 0 0 1", 0, "Keyword expected, line 2"},
      {"loop keyword", "outer loop", "outer lop", 0, "Keyword expected, line 3"},
      {"fourth corner", "vertex 0 10 0\n  endloop", "vertex 0 10 0\nvertex 1 1 1\n  endloop", 1,
       "A facet needs three corners, line 7", 2},  // the corner is dropped, the facet kept
      {"two corners", "vertex 10 10 0\n", "", 1, "A facet needs three corners, line 14", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session().log.clear();
    std::string text = two_facets("\n");
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::strlen(c.from), c.to);
    List<StlFacet> facets(stl_facet_step);
    EXPECT_EQ(read_ascii(text, facets), c.result);
    EXPECT_TRUE(logged(c.box)) << (session().log.empty() ? "" : session().log.back());
    EXPECT_EQ(facets.positions(), c.kept);
  }
}

TEST_F(StlImport, LineNumbersCountTheLinesWithATokenAfterTheFirstWord) {
  struct Case {
    const char* first_line;
    long vertex_line;  // the broken vertex's number in the box
  } cases[] = {
      {"solid part\n", 4},     // the rest of the first line holds a token: it is line 1
      {"solid\n", 3},          // the first facet line is line 1
      {"solid \t\r\n", 3},     // blanks only
      {"solid\n\n\r\n", 3},    // blank lines are not counted
      {"solidpart\n", 4},      // the rest of the first word is a token of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    session().log.clear();
    // The broken vertex is the third line after the first one. Its number is therefore 3, plus 1
    // when something of the first line is left to count after the five letters of "solid".
    const std::string text = std::string(c.first_line) +
                             "facet normal 0 0 1\nouter loop\nvertex 0\nvertex 1 0 0\nvertex 0 1 0\n"
                             "endloop\nendfacet 1\n";
    List<StlFacet> facets(stl_facet_step);
    EXPECT_EQ(read_ascii(text, facets), 0);
    EXPECT_TRUE(logged("\"Carvex\": Carvex " + std::to_string(c.vertex_line)))
        << (session().log.empty() ? "" : session().log.back());
  }
}

TEST_F(StlImport, ShortOrForeignFilesAreRefused) {
  // One list goes through all five refusals and must still be empty at the end, so none of them
  // may leave a partial facet behind.
  List<StlFacet> facets(stl_facet_step);
  EXPECT_EQ(read_ascii("", facets), 0);
  EXPECT_EQ(read_ascii("soli", facets), 0);
  EXPECT_EQ(read_stl_ascii(u"/nonexistent/part.stl", facets), 0);
  // Only the file with foreign text has an answer queued, because its first word is long enough to
  // compare but is not the expected one.
  queue_answers("dialog Carvex\nno\n");
  EXPECT_EQ(read_ascii("hello world\n", facets), 0);
  EXPECT_TRUE(logged("dialog 260 \"Carvex\""));
  const std::string long_path = "/" + std::string(1300, 'a');
  EXPECT_EQ(read_stl_ascii(wide(long_path).c_str(), facets), 0);
  EXPECT_EQ(facets.positions(), 0u);
}

TEST_F(StlImport, BinaryBytesThroughTheAsciiReaderGiveNoFacets) {
  std::vector<std::array<float, 12>> records;
  for (int k = 0; k < 40; ++k) records.push_back(flat_facet(float(k) * 0.37f));
  std::string bytes = mdl_file(40, records);
  bytes.replace(0, 5, "solid");  // some exporters start the binary header so
  List<StlFacet> facets(stl_facet_step);
  // A result of 1 only says that nothing stopped the reading; it does not promise any facets. The
  // import has to check for an empty list itself, which the call below relies on.
  EXPECT_EQ(read_ascii(bytes, facets), 1);
  EXPECT_EQ(facets.positions(), 0u);
  // Named ".stl", such a file is then refused by the import for having no facets.
  EXPECT_EQ(import("binary.stl", bytes), 0);
  EXPECT_EQ(piece.model_built, 0);
}

TEST_F(StlImport, LargeBinaryFilesAreReadWhole) {
  std::vector<std::array<float, 12>> records;
  // The file comes to 84 + 3000 * 50 = 150084 bytes. Facet k carries x = k, so position 3000 must
  // show 2999 mm, or 2.999 m; a record lost or read twice on the way would shift that value.
  for (int k = 0; k < 3000; ++k) records.push_back(flat_facet(float(k)));
  queue_answers("dialog Carvex\nyes\n");
  List<StlFacet> facets(stl_facet_step);
  ASSERT_EQ(read_binary(mdl_file(3000, records), facets), 1);
  ASSERT_EQ(facets.positions(), 3000u);
  EXPECT_EQ(facets.grow, stl_facet_step);
  EXPECT_DOUBLE_EQ(facets.get(3000)->corner[0][0], 2.999);
  EXPECT_DOUBLE_EQ(facets.get(1)->corner[1][0], 0.001);
}

TEST_F(StlImport, DamagedFilesNeverBreakTheReaders) {
  std::mt19937 random(17);  // fixed: the same damage every run
  const std::string ascii = two_facets("\r\n");
  const std::string binary = mdl_file(2, {flat_facet(0), flat_facet(1)});
  const char noise[] = {'\0', '\r', '\n', ' ', '\t', '-', '.', 'e', '9', 'x', char(0xFF)};
  for (int round = 0; round < 300; ++round) {
    // Odd rounds damage the ASCII file, even rounds the binary one. Each changes 1 to 6 bytes, and
    // every fifth round also cuts the file at a random length, possibly to nothing.
    std::string bytes = round % 2 ? ascii : binary;
    const int changes = 1 + int(random() % 6);
    for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = noise[random() % sizeof noise];
    if (round % 5 == 0) bytes.resize(random() % bytes.size());
    List<StlFacet> facets(stl_facet_step);
    session().steps.clear();  // the binary reader's first question yes, every other no
    if (round % 2 == 0) queue_answers("dialog Carvex\nyes\n");
    const int16_t result = round % 2 ? read_ascii(bytes, facets) : read_binary(bytes, facets);
    EXPECT_TRUE(result == 0 || result == 1);
    // Either result is acceptable, but whatever is in the list must have finite corners, even when
    // the reader gave up halfway.
    for (uint32_t p = 1; p < facets.len; ++p)
      for (const auto& corner : facets.get(p)->corner)
        for (double v : corner) ASSERT_TRUE(std::isfinite(v));
  }
}

TEST_F(StlImport, InchFilesAreStoredInMetres) {
  // The unit comes from the configuration, since the generated files name none: 10 inches become
  // 0.254 m in the ASCII file and 1 inch becomes 0.0254 m in the binary one.
  cad_cfg.unit = unit_inch;
  List<StlFacet> facets(stl_facet_step);
  ASSERT_EQ(read_ascii(two_facets("\n"), facets), 1);
  EXPECT_DOUBLE_EQ(facets.get(1)->corner[1][0], 0.254);
  queue_answers("dialog Carvex\nyes\n");
  List<StlFacet> binary(stl_facet_step);
  ASSERT_EQ(read_binary(mdl_file(1, {flat_facet(1)}), binary), 1);
  EXPECT_DOUBLE_EQ(binary.get(1)->corner[0][0], 0.0254);
}

TEST_F(StlImport, StopThroughTheProgressBarKeepsWhatWasRead) {
  session().escape_polls = {9};  // after the first facet's "endfacet" line
  List<StlFacet> facets(stl_facet_step);
  EXPECT_EQ(read_ascii(two_facets("\n"), facets), 1);
  EXPECT_EQ(facets.positions(), 1u);
}

TEST_F(StlImport, BinaryFilesReadFieldByField) {
  queue_answers("dialog Carvex\nyes\n");
  List<StlFacet> facets(stl_facet_step);
  ASSERT_EQ(read_binary(mdl_file(2, {flat_facet(0), flat_facet(5)}), facets), 1);
  ASSERT_EQ(facets.positions(), 2u);
  // The record has x = 5, so its corners start at 5, 6 and 5 mm. Corners are scaled to metres but
  // the normal is not: it stays 1.0.
  const StlFacet& f = *facets.get(2);
  EXPECT_DOUBLE_EQ(f.corner[0][0], 0.005);
  EXPECT_DOUBLE_EQ(f.corner[1][0], 0.006);
  EXPECT_DOUBLE_EQ(f.corner[2][1], 0.001);
  EXPECT_DOUBLE_EQ(f.normal[2], 1.0);
  EXPECT_EQ(f.solid, 0);
}

TEST_F(StlImport, BinaryCountsAreTakenOnlyAsFarAsTheFileGoes) {
  struct Case {
    const char* what;
    uint32_t count;
    size_t records;
    size_t cut;  // bytes cut from the end
    int16_t result;
    uint32_t read;
  };
  // Whole records in the file decide, not the count. Cutting 20 bytes from three records leaves 84
  // + 2 * 50 + 30 bytes, so two facets are read. A file of 84 - 10 = 74 bytes does not even hold
  // the header, and this is the only case that returns 0.
  const Case cases[] = {
      {"count of 10, 7 facets", 10, 7, 0, 1, 7},
      {"count beyond any file", 0xFFFFFFFFu, 3, 0, 1, 3},
      {"last facet cut short", 3, 3, 20, 1, 2},
      {"no facets", 0, 0, 0, 1, 0},
      {"header cut short", 0, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::array<float, 12>> records;
    for (size_t k = 0; k < c.records; ++k) records.push_back(flat_facet(float(k)));
    std::string bytes = mdl_file(c.count, records);
    bytes.resize(bytes.size() - c.cut);
    queue_answers("dialog Carvex\nyes\n");
    List<StlFacet> facets(stl_facet_step);
    EXPECT_EQ(read_binary(bytes, facets), c.result);
    EXPECT_EQ(facets.positions(), c.read);
    EXPECT_EQ(facets.capacity, stl_facet_step);  // nothing allocated for the count
  }
}

TEST_F(StlImport, BinaryQuestionsAndBadNumbers) {
  List<StlFacet> facets(stl_facet_step);
  queue_answers("dialog Carvex\nno\n");
  EXPECT_EQ(read_binary(mdl_file(1, {flat_facet(0)}), facets), 0);  // asked before reading

  auto odd = flat_facet(0);
  odd[0] = 3;  // a normal outside -1 .. 1: asked once per file
  // The first answer confirms the file, the second accepts the odd normal. Two facets have such a
  // normal, so the empty script afterwards shows that the second one raised no further question.
  queue_answers("dialog Carvex\nyes\ndialog Carvex\nyes\n");
  EXPECT_EQ(read_binary(mdl_file(2, {odd, odd}), facets), 1);
  EXPECT_EQ(facets.positions(), 2u);
  EXPECT_TRUE(session().steps.empty());
  queue_answers("dialog Carvex\nyes\ndialog Carvex\nno\n");
  EXPECT_EQ(read_binary(mdl_file(1, {odd}), facets), 0);

  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    auto broken = flat_facet(0);
    // Values 0 to 2 are the normal and 3 to 5 the first corner, so 7 is the second corner's y. The
    // broken record is the second, and the box gives that 2: binary files are counted in facets,
    // not lines.
    broken[7] = bad;
    session().log.clear();
    queue_answers("dialog Carvex\nyes\n");
    List<StlFacet> none(stl_facet_step);
    EXPECT_EQ(read_binary(mdl_file(2, {flat_facet(0), broken}), none), 0);
    EXPECT_TRUE(logged("Carvex\": Carvex 2"));
  }
}

TEST_F(StlImport, FileKindComesFromTheFileName) {
  struct Case {
    const char16_t* path;
    int kind;
  };
  // Only the part after the last slash or backslash counts, letter case matters, and ".stl" need
  // not end the name, as "part.stl.bak" shows. The result is 0 for ASCII, 1 for binary and -1 for
  // undecided, in which case the import asks.
  const Case cases[] = {{u"/a/part.stl", 0},       {u"/a/part.mdl", 1},     {u"/x.mdl/part.stl", 0},
                        {u"/x.stl/part", -1},      {u"C:\\x.mdl\\a.stl", 0}, {u"/a/PART.STL", -1},
                        {u"/a/part.stl.mdl", 1},   {u"part.stl.bak", 0},    {u"", -1}};
  for (const Case& c : cases) EXPECT_EQ(stl_file_kind(c.path), c.kind) << host::to_utf8(c.path);
}

TEST_F(StlImport, ImportBuildsOneFacePerSolidNumber) {
  std::string text = two_facets("\r\n");
  // Only the first facet becomes solid 7 and the other stays solid 1, so the two faces also show
  // that solid numbers need not be consecutive.
  text.replace(text.find("endfacet 1"), 10, "endfacet 7");
  ASSERT_EQ(import("part.stl", text), 1);
  ASSERT_NE(piece_model.model, nullptr);
  EXPECT_EQ(piece_model.built, 1);
  EXPECT_EQ(piece.model_built, 1);
  EXPECT_EQ(piece_model.model->face_count(), 2);
  EXPECT_EQ(kez_current_grid, piece_model.model);
  // The piece keeps its box in metres while the engine's box is in millimetres, so the same 10 mm
  // edge reads 0.010 here and 10.0 below.
  EXPECT_DOUBLE_EQ(piece.box_max[0], 0.010);
  EXPECT_DOUBLE_EQ(piece.box_min[1], 0.0);
  EXPECT_DOUBLE_EQ(piece_model.box->max_x, 10.0);  // millimetres
  EXPECT_EQ(session().main_list.polylines.size(), 2u);
  EXPECT_EQ(session().main_list.polylines[0].colour, 5);
  EXPECT_TRUE(session().main_list.polylines[0].closed);
  EXPECT_EQ(session().wait_cursor, 0);
  EXPECT_TRUE(session().script_errors.empty());
}

// One facet with corners (0 0 0) (size 0 0) (0 size 1) in the file's unit.
std::string one_big_facet(const std::string& size) {
  // The size is inserted as text, so "30000" and "1e5" reach the reader exactly as a file would
  // spell them. The last corner is 1 high, which keeps the box from being flat.
  return "solid big\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex " + size + " 0 0\nvertex 0 " + size +
         " 1\nendloop\nendfacet 1\nendsolid big\n";
}

TEST_F(StlImport, FailedImportKeepsTheCurrentPieceAndSaysWhy) {
  // A good piece has to exist first: its model pointer and box are what every refusal below is
  // compared with.
  ASSERT_EQ(import("good.stl", two_facets("\n")), 1);
  fm_grid* const model = piece_model.model;
  const double box_max = piece.box_max[0];
  struct Case {
    const char* what;
    std::string name, bytes, answers;
    const char* box;  // the error box shown, or null for none
    bool read = true;
  };
  std::string bad = two_facets("\n");
  bad.replace(bad.find("vertex 0 0 0"), 12, "vertex 0 0");
  // A facet over a 30 m square on a 2 mm grid: 15000 x 15000 cells. A 30 mm part written in
  // micrometres is read so.
  const std::string huge = one_big_facet("30000");
  const Case cases[] = {
      {"malformed", "bad.stl", bad, "", "Carvex\": Carvex 4"},
      {"no facets", "empty.stl", "solid empty\nendsolid empty\n", "", "box 2 \"Carvex\": No facets"},
      {"shorter than its first word", "tiny.stl", "sol", "", "box 2 \"Carvex\": No facets"},
      {"truncated header", "cut.mdl", std::string(40, 'h'), "dialog Carvex\nyes\n", "box 2 \"Carvex\": Cannot read"},
      {"binary without facets", "none.mdl", mdl_file(0, {}), "dialog Carvex\nyes\n", "box 2 \"Carvex\": No facets"},
      {"binary count without facets", "few.mdl", mdl_file(5, {}), "dialog Carvex\nyes\n",
       "box 2 \"Carvex\": No facets"},
      {"huge box", "huge.stl", huge, "", "box 2 \"Carvex\": Too large for the grid"},
      {"extents of 1e5 mm", "far.stl", one_big_facet("1e5"), "", "box 2 \"Carvex\": Too large for the grid"},
      {"kind question cancelled", "part", two_facets("\n"), "dialog Import\ncancel\n", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    session().log.clear();
    // Puts text on the status line beforehand; without it, the check that the line was cleared
    // would pass even if nothing cleared it.
    sb_draw_text(1, u"left over");
    EXPECT_EQ(import(c.name, c.bytes, c.answers), 0);
    // Compares addresses, not contents: the import may replace the model only once the new one is
    // complete, so after a failure the very same object must still be in place.
    EXPECT_EQ(piece_model.model, model);
    EXPECT_EQ(piece_model.built, 1);
    EXPECT_EQ(piece.model_built, 1);
    EXPECT_EQ(kez_current_grid, model);
    EXPECT_DOUBLE_EQ(piece.box_max[0], box_max);
    EXPECT_TRUE(session().steps.empty());
    if (c.box) {
      EXPECT_TRUE(logged(c.box)) << (session().log.empty() ? "" : session().log.back());
    } else {
      EXPECT_FALSE(logged("box"));
    }
    if (c.read) {
      EXPECT_EQ(session().status[1], u"");  // cleared after a failed read
    }
  }
  // A path that cannot be opened.
  session().log.clear();
  queue_answers("file " + folder.path + "/missing.stl\n");
  EXPECT_EQ(import_stl(piece), 0);
  EXPECT_TRUE(logged("box 2 \"Carvex\": Cannot open " + folder.path + "/missing.stl"));
  EXPECT_EQ(piece_model.model, model);
  // The engine refusing the grid (no configured grid size) keeps it too.
  cam_config.grid_size = 0;
  EXPECT_EQ(import("other.stl", two_facets("\n")), 0);
  EXPECT_EQ(piece_model.model, model);
  EXPECT_EQ(kez_current_grid, model);
  // After every refusal the next import still builds its piece.
  cam_config.grid_size = 0.002;
  EXPECT_EQ(import("again.stl", two_facets("\n")), 1);
  // Checks only that a model exists. Comparing with the old pointer would prove nothing, since a
  // new grid may be given a released one's address.
  EXPECT_NE(piece_model.model, nullptr);
}

TEST_F(StlImport, UnknownOrUpperCaseNamesAskForTheReader) {
  // Binary bytes under an upper-case ".STL" name: the name decides nothing, so the dialog's choice
  // picks the reader, which then asks its own question.
  queue_answers("file " + folder.file("PART.STL", mdl_file(1, {flat_facet(0)})) +
                "\ndialog Import\nradio Binary\nok\ndialog Carvex\nyes\n");
  ASSERT_EQ(import_stl(piece), 1);
  EXPECT_TRUE(session().script_errors.empty());
  // The choice is offered again: binary, confirmed as it stands.
  queue_answers("file " + folder.file("again", mdl_file(1, {flat_facet(2)})) + "\ndialog Import\nok\ndialog Carvex\nyes\n");
  ASSERT_EQ(import_stl(piece), 1);
  // 2 mm is the smallest x of the facet in the second file, so the piece really was replaced by a
  // binary reading without the choice being made again.
  EXPECT_DOUBLE_EQ(piece.box_min[0], 0.002);
  queue_answers("file\n");
  EXPECT_EQ(import_stl(piece), 0);  // cancelled file dialog
  EXPECT_EQ(piece.model_built, 1);
}

}  // namespace
