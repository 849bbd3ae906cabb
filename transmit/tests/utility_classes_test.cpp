/*
 * Checks the text, list, file, settings and folder-scan classes directly, with no worker process.
 * The file tests work on real files in a ScratchFolder and compare raw bytes, because line ends,
 * 0x1A and cut points are what they pin down. Where a class reports misuse by a message rather
 * than a return value, a MessageLog made before the misuse counts the message by its FILE and LINE
 * text. IniFile depends on the behaviour checked for TextFile: creating a missing file without
 * truncating an existing one, and reading long lines in pieces.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "transmit/comp_list.hpp"
#include "transmit/dir_scan.hpp"
#include "transmit/ini_file.hpp"
#include "transmit/stringa.hpp"
#include "transmit/tests/support/temp_folder.hpp"
#include "transmit/text_file.hpp"

namespace transmit {
namespace {

using testing::FileExists;
using testing::MessageLog;
using testing::ReadFile;
using testing::WriteFile;

TEST(Stringa, FormatsBoundedAndCountsAs32BitBuild) {
  EXPECT_EQ(Stringa(formatted, "%s.TMP", "M1"), "M1.TMP");
  EXPECT_EQ(Stringa(formatted, "%s", ""), "");
  std::string huge(6000, 'x');
  Stringa cut(formatted, "%s", huge.c_str());
  // 6000 characters do not fit the format buffer, so the result is cut one short of its size
  // instead of overflowing.
  EXPECT_EQ(cut.Length(), Stringa::format_buffer - 1);
  Stringa s("abc");
  // The size follows the capacity plus a fixed 16, not the length of the text.
  EXPECT_EQ(s.SizeInBytes(), s.Capacity() + 16);
  EXPECT_EQ(Stringa(3, '*'), "***");
}

TEST(Stringa, EditsKeepTheTextConsistent) {
  MessageLog log;
  Stringa s("G0");
  s.Append(" X").AppendInt(-12).Append('.');
  EXPECT_EQ(s, "G0 X-12.");
  s.Append(s.View());  // its own text, across a reallocation
  EXPECT_EQ(s, "G0 X-12.G0 X-12.");
  // Cut succeeds only if it shortens the text: 16 characters go down to 2, and then a cut at 2,
  // the present length, returns false, as does a negative one.
  EXPECT_TRUE(s.Cut(2));
  EXPECT_EQ(s, "G0");
  EXPECT_FALSE(s.Cut(2));
  EXPECT_FALSE(s.Cut(-1));
  Stringa big("a longer text than before");
  s = big;
  EXPECT_EQ(s, big);
  int capacity = s.Capacity();
  s = "ab";
  EXPECT_EQ(s.Capacity(), capacity) << "assigning a shorter text reuses the buffer";

  Stringa r("PROG.NC");
  // Positions in Remove count from 0, unlike those of CompList: 4 is the dot of "PROG.NC", and
  // three characters go. The later Remove(2, 5) would end at 7 in a text of 4, so it is refused
  // whole, not clipped, and logs one message.
  EXPECT_TRUE(r.Remove(4, 3));
  EXPECT_EQ(r, "PROG");
  EXPECT_FALSE(r.Remove(2, 5));
  EXPECT_EQ(r, "PROG") << "a range outside the text changes nothing";
  EXPECT_EQ(log.Count("FILE: LIBRERIE\\STRINGHE LINE: 318"), 1);
  // Fill overwrites the present characters and keeps the length, here 4.
  r.Fill('-');
  EXPECT_EQ(r, "----");
}

// An element that counts how many of its kind are alive.
struct Counted : LibObject {
  // Shared by all instances and compared with absolute numbers, so a test must start and end with
  // none alive.
  static inline int alive = 0;
  int value;
  explicit Counted(int v) : value(v) { ++alive; }
  // The copy has to count itself too, since the destructor decrements for clones as well; without
  // it the balance would go negative.
  Counted(const Counted& o) : LibObject(), value(o.value) { ++alive; }
  ~Counted() override { --alive; }
  LibObject* Clone() const override { return new Counted(*this); }
  // A fixed size keeps the list's sum easy to check: 24 for the list and 10 for each of 5 elements
  // give 74.
  int SizeInBytes() const override { return 10; }
};

TEST(CompList, OneBasedPositionsGrowthAndOwnership) {
  MessageLog log;
  {
    // The last argument makes the list the owner: it deletes its elements on Remove and on
    // destruction, so they must come from new.
    CompList list(2, 0, true);
    for (int v : {1, 2, 3}) list.Append(new Counted(v));  // grows past its capacity
    // Inserting at 1 shifts the rest up, giving 0, 1, 2, 3; the 4 appended next makes each value
    // its position minus one.
    list.Insert(1, new Counted(0));
    list.Insert(99, new Counted(4));  // outside 1..count appends
    ASSERT_EQ(list.Count(), 5);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(list.GetAs<Counted>(i)->value, i - 1);
    EXPECT_EQ(list.SizeInBytes(), 24 + 5 * 10);

    // 0 and 6 lie just outside 1..5. Each gives null and one message, hence the count of 2.
    EXPECT_EQ(list.Get(0), nullptr);
    EXPECT_EQ(list.Get(6), nullptr);
    EXPECT_EQ(log.Count("FILE: LIBRERIE\\COMPLST LINE: 359"), 2);

    CompList copy(list);
    EXPECT_EQ(Counted::alive, 10) << "an owning list clones its elements";
    EXPECT_NE(copy.Get(1), list.Get(1));
    // Takes a position and a count: values 1 and 2 are deleted, leaving 0, 3, 4. With the 5 clones
    // in the copy, 8 stay alive.
    list.Remove(2, 2);
    EXPECT_EQ(Counted::alive, 8);
    EXPECT_EQ(list.GetAs<Counted>(2)->value, 3);
    list.Remove(3, 100);  // clipped to the list
    EXPECT_EQ(list.Count(), 2);
  }
  EXPECT_EQ(Counted::alive, 0);

  // Lives on the stack, so the lists below must not own it; an owning list would delete it.
  Counted a(7);
  {
    CompList borrowed(1, 1, false);
    borrowed.Append(&a);
    CompList copy(borrowed);
    EXPECT_EQ(copy.Get(1), &a) << "a list that does not own copies the pointers";
  }
  EXPECT_EQ(Counted::alive, 1);
  // A list made with these zeros logs a message but still has to take elements.
  CompList bad(0, 0, false);
  EXPECT_EQ(log.Count("LINE: 25"), 1);
  bad.Append(&a);
  EXPECT_EQ(bad.Count(), 1);
}

TEST(TextFile, ReadsLinesAsTheWorkersPlatformDid) {
  ScratchFolder dir;
  const std::string long_line(1500, 'a');
  // Covers a CR LF end, a bare LF, an empty line, a CR inside a line, a line over the limit, one
  // of exactly 1023 characters, and a last line that ends in a lone CR.
  WriteFile(dir / "in.txt", "first\r\nsecond\n\r\nlone\rcr\r\n" + long_line + "\r\n" + std::string(1023, 'b') +
                                "\r\nlast without newline\r");
  TextFile f((dir / "in.txt").c_str(), TextFile::read);
  ASSERT_FALSE(f.Failed());
  Stringa line;
  // ReadLine gives at most 1023 characters, so 1500 come as 1023 and 477. The line of exactly 1023
  // must not be followed by an empty one, and the CR before the end of the file is dropped while
  // the one inside "lone\rcr" stays.
  const std::string expected[] = {"first", "second", "", "lone\rcr", std::string(1023, 'a'), std::string(477, 'a'),
                                  std::string(1023, 'b'), "last without newline"};
  for (const auto& e : expected) {
    ASSERT_TRUE(f.ReadLine(line));
    EXPECT_EQ(line.View(), e);
  }
  EXPECT_FALSE(f.ReadLine(line));

  // The literal is split after \x1A because the "af" of "after" would otherwise be read as more
  // hex digits.
  WriteFile(dir / "eof.txt", "  G0 X1\r\nM30\r\n\x1A" "after the end\r\n");
  f.Open((dir / "eof.txt").c_str(), TextFile::read);
  // The second argument drops the leading blanks.
  ASSERT_TRUE(f.ReadLine(line, true));
  EXPECT_EQ(line, "G0 X1");
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "M30");
  // Asked twice because the end has to hold: a further read must not carry on behind the 0x1A.
  EXPECT_FALSE(f.ReadLine(line)) << "0x1A ends the file";
  EXPECT_FALSE(f.ReadLine(line));

  TextFile missing((dir / "none.txt").c_str(), TextFile::read);
  EXPECT_TRUE(missing.Failed());
}

TEST(TextFile, WritesCrLfAndLineWriterSplitsFullBuffers) {
  ScratchFolder dir;
  {
    // The inner block destroys the writer and the file, so everything is on disk before ReadFile
    // looks.
    TextFile out((dir / "out.txt").c_str(), TextFile::write);
    out.WriteLine("G0");
    out.Write("a\nb");
    out.WriteNewline();
    LineWriter w(out, 100);
    // Two full buffers of 100 go out on the way and 50 characters stay held. The full ones get no
    // line end, so the 250 digits form one line in the file.
    for (int i = 0; i < 250; ++i) w.Put(static_cast<char>('0' + i % 10));
    EXPECT_EQ(w.Current().size(), 50u);
    w.Flush();
    w.Flush();  // nothing held: nothing written
  }
  std::string digits;
  for (int i = 0; i < 250; ++i) digits += static_cast<char>('0' + i % 10);
  EXPECT_EQ(ReadFile(dir / "out.txt"), "G0\r\na\r\nb\r\n" + digits + "\r\n");
}

TEST(TextFile, BytesGoThroughAsTheyStand) {
  ScratchFolder dir;
  TextFile out((dir / "raw.bin").c_str(), TextFile::write);
  // The length 7 is given because the text holds a NUL, where a plain literal would end.
  EXPECT_TRUE(out.WriteBytes(std::string("a\nb\r\x1A\0z", 7)));
  // Finish must come before ReadFile, since the object is still alive and may hold buffered bytes.
  EXPECT_TRUE(out.Finish());
  EXPECT_EQ(ReadFile(dir / "raw.bin"), std::string("a\nb\r\x1A\0z", 7));

  TextFile in((dir / "raw.bin").c_str(), TextFile::read);
  char bytes[16];
  ASSERT_EQ(in.ReadBytes(bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "a\nb\r");
  // Only 3 of the 7 bytes are left, so a short count marks the end of the file.
  EXPECT_EQ(in.ReadBytes(bytes, sizeof bytes), 3u) << "0x1A is a byte like any other here";
  in.Rewind();
  std::string line;
  ASSERT_TRUE(in.ReadPiece(10, line));
  EXPECT_EQ(line, "a");
  EXPECT_FALSE(in.WriteBytes("x")) << "a file opened for reading takes no writes";
}

TEST(TextFile, ModesCreateTruncateAppendAndRefuseLinks) {
  ScratchFolder dir;
  WriteFile(dir / "kept.ini", "[A]\r\n");
  TextFile kept((dir / "kept.ini").c_str(), TextFile::read_creating);
  EXPECT_TRUE(kept.IsOpen());
  kept.Close();
  EXPECT_EQ(ReadFile(dir / "kept.ini"), "[A]\r\n") << "an existing file is never truncated";
  TextFile made((dir / "made.ini").c_str(), TextFile::read_creating);
  EXPECT_TRUE(made.IsOpen());
  EXPECT_TRUE(FileExists(dir / "made.ini"));

  // Each round opens the file anew and closes it at the end of the body, so the second line shows
  // that append keeps the first.
  for (int i = 0; i < 2; ++i) {
    TextFile log((dir / "log.txt").c_str(), TextFile::append);
    EXPECT_TRUE(log.WriteBytes("line\n"));
  }
  EXPECT_EQ(ReadFile(dir / "log.txt"), "line\nline\n");
  // Opening for writing empties the file by itself; nothing is written here.
  TextFile again((dir / "log.txt").c_str(), TextFile::write);
  again.Close();
  EXPECT_EQ(ReadFile(dir / "log.txt"), "");

  WriteFile(dir / "target", "kept");
  ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
  // Following the link would truncate its target, so the open has to fail before it touches the
  // file.
  TextFile refused((dir / "link").c_str(), TextFile::write_refusing_links);
  EXPECT_TRUE(refused.Failed());
  EXPECT_FALSE(refused.Finish());
  EXPECT_EQ(ReadFile(dir / "target"), "kept");
}

TEST(TextFile, FinishReportsWritesThatNeverReachedTheFile) {
  // This Linux device opens normally but fails writes for lack of space. With buffering the error
  // may appear only at the flush, so callers must look at the result of Finish, which closes the
  // file even on failure.
  TextFile full("/dev/full", TextFile::write);
  ASSERT_TRUE(full.IsOpen());
  full.WriteLine("G0 X1");
  EXPECT_FALSE(full.Finish());
  EXPECT_FALSE(full.IsOpen());
}

TEST(IniFile, LooksUpKeysOfTheFirstSectionOnly) {
  ScratchFolder dir;
  WriteFile(dir / "m.trx",
            "key=outside\r\n[REMOTO]\r\ninizio comandi=TX\r\nempty=\r\nurl=a=b\r\nno equals here\r\n"
            "[remoto]\r\nfine nome=]\r\n[REMOTO]\r\nlater=1\r\n");
  // The key before any section belongs to none, a value begins after the first "=", and the "]" in
  // a value does not make a section line.
  IniFile ini((dir / "m.trx").c_str());
  Stringa v;
  struct Case {
    const char *section, *key;
    bool found;
    const char* value;
  } cases[] = {
      {"REMOTO", "inizio comandi", true, "TX"},
      {"REMOTO", "empty", true, ""},
      {"REMOTO", "url", true, "a=b"},
      {"REMOTO", "later", false, ""},           // only the first section of a name counts
      {"REMOTO", "fine nome", false, ""},       // section names are exact
      {"remoto", "fine nome", true, "]"},
      {"REMOTO", "inizio comandi ", false, ""},  // blanks count
      {"REMOTO", "key", false, ""},
      {"NONE", "key", false, ""},
  };
  for (const auto& c : cases) {
    // Reset for each case so a value left by the previous one cannot pass. The content is compared
    // only when the key was found.
    v = "unchanged";
    EXPECT_EQ(ini.Lookup(c.section, c.key, v), c.found) << c.section << "/" << c.key;
    if (c.found) {
      EXPECT_EQ(v, c.value) << c.key;
    }
  }
}

TEST(IniFile, ReadOnlyFilesAreReadAndMissingOnesCreatedEmpty) {
  ScratchFolder dir;
  const std::string text = "[TRASMISSIONE SERIALE]\r\nbaud=9600\r\n";
  WriteFile(dir / "ro.trx", text);
  // Without write permission the open has to settle for reading. A privileged user is not held by
  // the mode bits, so the later comparison of the contents matters too.
  chmod((dir / "ro.trx").c_str(), 0444);
  {
    IniFile ini((dir / "ro.trx").c_str());
    Stringa v;
    ASSERT_TRUE(ini.Lookup("TRASMISSIONE SERIALE", "baud", v));
    EXPECT_EQ(v, "9600");
  }
  EXPECT_EQ(ReadFile(dir / "ro.trx"), text) << "never written or truncated";

  IniFile created((dir / "new.trx").c_str());
  EXPECT_TRUE(created.IsOpen());
  EXPECT_TRUE(testing::FileExists(dir / "new.trx"));
  EXPECT_EQ(ReadFile(dir / "new.trx"), "");

  MessageLog log;
  // The folder does not exist, so the file cannot be created. The object stays usable and its
  // lookups just find nothing.
  IniFile impossible((dir / "no such folder/x.trx").c_str());
  EXPECT_FALSE(impossible.IsOpen());
  EXPECT_EQ(log.Count("FILE: LIBRERIE\\INIFILE LINE: 19"), 1);
  Stringa v;
  EXPECT_FALSE(impossible.Lookup("A", "b", v));
}

TEST(IniFile, LongLinesComeInPieces) {
  ScratchFolder dir;
  std::string pad(199, 'x');
  // The 199-character piece is a line of its own, so "[S]" right after it starts the section.
  WriteFile(dir / "long.ini", pad + "[S]\r\nk=v\r\n");
  IniFile ini((dir / "long.ini").c_str());
  Stringa v;
  ASSERT_TRUE(ini.Lookup("S", "k", v)) << "the piece \"[S]\" is a section line";
  EXPECT_EQ(v, "v");
  // Here the key line is split: the 199 x's hold no "=" and are passed over, and "k=v" is read as
  // a line of its own.
  WriteFile(dir / "long2.ini", "[S]\r\n" + pad + "k=v\r\n");
  IniFile ini2((dir / "long2.ini").c_str());
  ASSERT_TRUE(ini2.Lookup("S", "k", v));
  EXPECT_EQ(v, "v");
}

TEST(DirScan, MatchesWithoutCaseAndKeepsFoldersAndPlainFilesApart) {
  ScratchFolder dir;
  namespace fs = std::filesystem;
  fs::create_directory(dir / "Sub");
  fs::create_directory(dir / ".hiddendir");
  for (const char* name : {"b.nc", "A.NC", "c.Nc", ".hidden.nc", "d.txt"}) WriteFile(dir / name, "x");
  fs::create_symlink(dir / "Sub", dir / "link.nc");
  fs::create_symlink(dir / "b.nc", dir / "filelink.nc");

  DirScan scan;
  Stringa path;
  std::string names;
  // The pattern may use a backslash and ignores case. The dot file and the link to a folder are
  // left out, while a link to a file counts as a file. The fixed order of the names is part of the
  // check.
  ASSERT_TRUE(scan.Start((dir.path + "\\*.NC").c_str(), DirScan::plain_files));
  while (scan.Next(path)) names += scan.Name() + ";";
  EXPECT_EQ(names, "A.NC;b.nc;c.Nc;filelink.nc;");

  names.clear();
  // The same object starts a second scan. Unlike the file scan, this one lists dot names, with "."
  // and ".." among them, so callers that descend must skip those two.
  ASSERT_TRUE(scan.Start((dir.path + "/*").c_str(), DirScan::folders));
  while (scan.Next(path)) names += scan.Name() + ";";
  EXPECT_EQ(names, ".;..;.hiddendir;Sub;") << "a link to a folder is no folder";
  // The last Next, which returned false, left the path of the previous match in place.
  EXPECT_EQ(path.View(), dir / "Sub");

  EXPECT_FALSE(scan.Start((dir.path + "/nowhere/*").c_str(), DirScan::folders));
  // Returns the name as spelled on disk, not as asked for, and an empty string when no file
  // matches.
  EXPECT_EQ(FindFileNoCase(dir.path, "a.nc"), "A.NC");
  EXPECT_EQ(FindFileNoCase(dir.path, "sub"), "") << "folders are not files";
  EXPECT_EQ(FindFileNoCase(dir.path, "x.nc"), "");
}

}  // namespace
}  // namespace transmit
