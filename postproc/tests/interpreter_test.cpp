#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "postproc/interpreter.hpp"
#include "postproc/name_tables.hpp"
#include "postproc/tests/support/post_fixture.hpp"

namespace post::test {
namespace {

class Interpreter : public PostFixture, public ::testing::Test {
 protected:
  // Runs `lines` as the STARTPP template and returns the NC text.
  std::string run(const std::string& lines) {
    EXPECT_EQ(load("$STARTPP\n" + lines), 0);
    PPRunEvent(pp, event::STARTPP);
    return output();
  }
  double var(const char* name) { return pp.vars[PPLookupName(variable_names(), name)]; }
};

TEST_F(Interpreter, ExpressionsPrecedenceAndFunctions) {
  struct Case { const char* statement; double want; } cases[] = {
      {"VA=1+2*3", 7},
      {"VA=2*3-4", 2},
      {"VA=8/2/2", 2},
      {"VA=10-2-3", 5},
      {"VA=(1+2)*3", 9},
      {"VA=((2))", 2},
      {"VA=-5", -5},
      {"VA=(-5)*2", -10},
      {"VA=-2*3", -6},
      {"VA=1<2+3", 4},        // two levels: (1<2)+3
      {"VA=3+2<1", 3},        // 3+(2<1)
      {"VA=(2<=2)+(3>=4)", 1},
      {"VA=(2!=3)+(2==2)", 2},
      {"VA=(1>2)", 0},
      {"VA=2.5*2", 5},
      {"VA=SIN(30)", 0.5},
      {"VA=COS(60)*2", 1},
      {"VA=TAN(45)", 1},
      {"VA=ATN(1)", 45},
      {"VA=SQR(16)+1", 5},
      {"VA=SQR(0.00000000000000000000000000000000000001)", 0},  // below 1e-34
      {"VA=RAD(180)", std::numbers::pi},
      {"VA=DEG(RAD(90))", 90},
      {"VA=INT(-2.5)", -3},
      {"VA=SGN(-4)+SGN(0)*5", -1},
      {"VA=ABS(-3)", 3},
      {"VA=ACS(0)", std::numbers::pi / 2},  // radians
      {"VA=ASN(1)", std::numbers::pi / 2},
      {"VA=2*SIN(30)", 1},
      {"VA=sin(30)", 0.5},    // words are upper-cased
      {"VA=(5=7)", 7},        // "=" inside parentheses gives the right operand
  };
  for (const auto& c : cases) {
    run(c.statement);
    EXPECT_NEAR(var("VA"), c.want, 1e-9) << c.statement;
    EXPECT_TRUE(host.boxes.empty()) << c.statement;
    host.boxes.clear();
  }
}

TEST_F(Interpreter, AssignmentsMemoriesAndConditions) {
  run("X=4 X=X+1 Y=X*2 #5=3 VA=#5+1 (X>4)?VB=1:VB=2");
  EXPECT_EQ(var("X"), 5);
  EXPECT_EQ(var("Y"), 10);
  EXPECT_EQ(pp.mem[5], 3);
  EXPECT_EQ(var("VA"), 4);
  EXPECT_EQ(var("VB"), 1);

  run("X=1 (X>5)?VB=1:VB=2");
  EXPECT_EQ(var("VB"), 2);

  run("#5=0\n#5");  // a lone #n unsets the memory
  EXPECT_EQ(pp.mem[5], 999999.0);
  run("X==0");      // "=" after a variable at depth 0 assigns: X = (0 = 0)
  EXPECT_EQ(var("X"), 0);
  run("X=7 X2");    // a word followed by digits stands for nothing
  EXPECT_EQ(var("X"), 7);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(Interpreter, LiteralsAndBlocks) {
  struct Case { const char* lines; const char* nc; } cases[] = {
      {"\"G0\"", "G0\r\n"},
      {"\"A\"\"\"", "A\"\"\r\n"},            // each quote before a quote is copied, the last closes
      {"\"A\"\"B\"", "A\"\r\n"},             // ... so B is a word, and the last quote opens
      {"\"\"X", "\"X\r\n"},                 // a quote right after the opening one is copied
      {"\"open to the end", "open to the end\r\n"},
      {"X=11 (X>5)?\"A\":\"B\"", "A\r\n"},
      {"X=1 (X>5)?\"A\":\"B\"", "B\r\n"},
      {"\"A\";\"B\"", "A\r\nB\r\n"},
      {"\"A\" ID \"B\"", "A\r\nB\r\n"},
      {"\"A\"ID\"B\"", "AB\r\n"},            // the quote opens before the word is resolved
      {"\"A\"'\"ignored\"", "A\r\n"},
      {"\"A\":\"ignored\"", "A\r\n"},
      {"\"A\"\n\n\"B\"", "A\r\nB\r\n"},
      {"BARON \"A\"\n\"B\" BAROFF\n\"C\"", "/A\r\nB\r\nC\r\n"},
      {"TIME=125.5 \"T\"PTIME TTIME", "T2:5:300:0:0\r\n"},
      {"ALFA XYZT NOMP TLIST XYZR FLIST WORKF NUVEX INPNAM EXT TLREF \"ok\"", "ok\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.lines), c.nc) << c.lines;
    EXPECT_TRUE(host.boxes.empty()) << c.lines;
    host.boxes.clear();
  }
}

TEST_F(Interpreter, ErrorsWriteAFormatErrorBlockAndShowTheirCode) {
  struct Case { const char* statement; int code; } cases[] = {
      {"Z=SQR(-1)", 6},
      {"VA=1/0", 6},
      {"VA=(1+2", 6},
      {"VA=1+2)", 6},
      {"VA=2*", 6},
      {"VA=3(2)", 6},
      {"VA=ACS(2)", 6},                    // not finite
      {"@0X", 1},
      {"@100X", 1},
      {"#100=1", 1},
      {"@99999999999X", 1},
      {"VA=FOO(1)", 79},
      {"VA=1%2", 79},
      {"VA=1!2", 79},
      {"NOSUCHWORD", 89},
      {"ABCDEFGHIJKLMNOPQRST", 89},        // a word over 19 characters
      {"VA=12345678901234567890123456789012345678901234", 6},  // number over 43
      {"VA=((((((((((((((((((((1))))))))))))))))))))", 6},       // depth over 19
      {"VA=1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1*2", 0},      // reduces as it goes
      {"VA=1+(2*(3+(4*(5+(6*(7+(8*(9+(10*(11+(12*(13+(14*(15+(16*(17+(18*(19+20)))))))))))))))))))", 6},
      {"AXES=7", 79},
      {"AXES=1.5", 79},
      {"TIME=3000000000 PTIME", 6},
  };
  for (const auto& c : cases) {
    std::string nc = run(std::string(c.statement) + " \"after\"\n\"next line\"");
    if (c.code == 0) {
      EXPECT_TRUE(host.boxes.empty()) << c.statement;
      continue;
    }
    EXPECT_EQ(nc, "FORMAT ERROR\r\nnext line\r\n") << c.statement;
    EXPECT_EQ(error_codes(), std::vector<int>{c.code}) << c.statement;
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0].kind, box_question);
    EXPECT_EQ(host.boxes[0].title, u"m364 %d");
    host.boxes.clear();
  }
}

TEST_F(Interpreter, AxesSelectsThePageUnlessFaceGuardsIt) {
  MachineFile mf = standard_machine("$STARTPP\nX=5 @5X\nAXES=1 X=6 @5X\nFACE=1 AXES=0\n\"still\" @5X");
  set_field_text(mf.formats[1][4].name, "U");
  mf.formats[1][4].flags = 4 << flag::digits_shift;
  load(mf);
  PPRunEvent(pp, event::STARTPP);
  EXPECT_EQ(output(), "X5\r\nU6\r\nFORMAT ERROR\r\nstill\r\n");
  EXPECT_EQ(error_codes(), std::vector<int>{79});
  EXPECT_EQ(pp.page, 1);
}

TEST_F(Interpreter, UserEventsNestSplitcAndStopAtTheNestingLimit) {
  // Nested lines do not emit: the caller's line end emits one block.
  EXPECT_EQ(run("\"A\" SUB \"C\"\nX=1\n$SUB\n\"B\"\n\"B2\""), "ABB2C\r\n");
  EXPECT_EQ(var("XOLD"), 1);

  EXPECT_EQ(run("\"A\"SUB \"C\"\nX=2\n$SUB\n\"B\" SPLITC \"never\""), "ABC\r\n");
  EXPECT_EQ(var("X"), 2);  // SPLITC ended only the user event

  EXPECT_EQ(run("X=3\n\"A\" SPLITC \"never\"\nX=4"), "");
  EXPECT_EQ(var("X"), 3);
  EXPECT_EQ(var("XOLD"), 0);  // no copy after SPLITC
  EXPECT_EQ(pp.block, "A");   // the block waits for the next one

  // A template that calls itself twice per level ends at 32 levels with one error.
  std::string nc = run("\"top\" LOOP \"after\"\n\"next\"\n$LOOP\n\"x\" LOOP LOOP");
  EXPECT_EQ(error_codes(), std::vector<int>{6});
  EXPECT_EQ(nc, "FORMAT ERROR\r\n");
}

// Machine files that stay within the nesting limit but would run for minutes: a fan-out of
// user events, each calling the next twice, down to a leaf that may run many lines.
std::string fan_out(int depth, int leaf_lines) {
  // Words hold letters only: the events are QA, QB, ...
  auto name = [](int i) { return std::string("Q") + char('A' + i); };
  std::string text = "$STARTPP\n\"top\" QA \"after\"\n\"next line\"\n";
  for (int i = 0; i < depth; ++i) {
    text += "$";  // built by appends: g++ 12 warns falsely on "$" + std::string
    text += name(i) + "\nVB=VB+1 " + (i + 1 < depth ? name(i + 1) + " " + name(i + 1) : "LEAF") + "\n";
  }
  text += "$LEAF\n";
  for (int l = 0; l < leaf_lines; ++l) text += "VC=VC+1\n";
  return text + "$ENDPP\n\"end\"";
}

TEST_F(Interpreter, RunawayTemplatesStopTheRunAtTheWorkLimit) {
  // VB counts the fan-out's events (one line each), VC the leaf's lines; the first line of
  // STARTPP is the one more line.
  struct Case {
    const char* what;
    int depth, leaf_lines;
    bool lines_limit;
  } cases[] = {{"event calls", 26, 1, false}, {"template lines", 15, 80, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.boxes.clear();
    ASSERT_EQ(load(fan_out(c.depth, c.leaf_lines)), 0);
    PPRunEvent(pp, event::STARTPP);
    EXPECT_TRUE(pp.budget_spent);
    PPRunEvent(pp, event::ENDPP);  // nothing runs once the run stopped
    EXPECT_EQ(output(), "FORMAT ERROR\r\n");
    EXPECT_EQ(error_codes(), std::vector<int>{6});
    if (c.lines_limit) {
      EXPECT_EQ(1 + var("VB") + var("VC"), double(max_template_lines));
    } else {
      EXPECT_EQ(var("VB") + var("VC"), double(max_event_calls));  // the leaf has one line a call
    }
    pp.budget_spent = false;
  }
}

TEST_F(Interpreter, InputBoxesAndClockWords) {
  host.answers = {"12.5", std::string(60, '1')};
  host.clock.tm_year = 126, host.clock.tm_mon = 2, host.clock.tm_mday = 7;
  host.clock.tm_hour = 9, host.clock.tm_min = 5, host.clock.tm_sec = 3;
  std::string nc = run("VA=INP(FEED)*2\nVB=INP(AGAIN)\nDATE \" \" HOUR");
  EXPECT_EQ(var("VA"), 25);
  EXPECT_EQ(nc, "FORMAT ERROR\r\n03/07/26 09:05:03\r\n");  // 60 digits do not fit
  EXPECT_EQ(host.input_labels, (std::vector<std::u16string>{u"FEED", u"AGAIN"}));

  host.answers = {std::string(200, 'e')};
  nc = run("\"a long block\" EDIT");
  EXPECT_EQ(nc, std::string(200, 'e') + "\r\n");  // the whole edited text replaces the block
  EXPECT_EQ(host.input_labels.back(), u"EDIT");
}

TEST_F(Interpreter, TraceWritesEventsLinesAndChangedVariables) {
  std::string nc = run("DEB=2 X=1.5\nY=-2");
  EXPECT_EQ(nc, "Y=-2\r\n");  // DEB was 0 when the event and its first line started
  load("$STARTPP\nDEB=2 X=1.5\n$ENDPP\nY=-2");
  PPRunEvent(pp, event::STARTPP);
  PPRunEvent(pp, event::ENDPP);
  PPRunEvent(pp, event::STARTTOOL);  // undefined events are traced too
  EXPECT_EQ(output(),
            "$ENDPP              \r\nX     = 1.500\r\nXOLD  = 1.500\r\nDEB   = 2.000\r\n"
            "NSTA  = 1.000\r\nNMAX  =9999.000\r\nY=-2\r\n"
            "$STARTTOOL          \r\nY     =-2.000\r\nYOLD  =-2.000\r\n");
  EXPECT_EQ(trace_number(3.25, true), "3.25000");
}

TEST_F(Interpreter, LookupAndOperatorTables) {
  EXPECT_EQ(PPLookupName(event_names(), "GOTO_3AXE_RAP"), 97);
  EXPECT_EQ(PPLookupName(event_names(), "SPECIAL"), 111);
  EXPECT_EQ(PPLookupName(variable_names(), "HSC"), 244);
  EXPECT_EQ(PPLookupName(variable_names(), "N"), 1);
  EXPECT_EQ(PPLookupName(variable_names(), "TOOLONG"), 0);
  EXPECT_EQ(PPLookupName(command_words(), "TLREF"), 21);
  EXPECT_EQ(PPLookupName(function_names(), "ASN"), 12);
  int width = 0;
  EXPECT_EQ(PPOperatorCode('<', '=', width), 21);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(PPOperatorCode('<', '5', width), 18);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(PPOperatorCode('!', 'x', width), 0);
}

}  // namespace
}  // namespace post::test
