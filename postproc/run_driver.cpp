/*
 * Carries one generation from the reset of the state to the closing of the NC file. PPGenerate
 * loads the machine file, opens the output and hands the selected ids to PPProcessOperations,
 * which reads operations, tools and toolpaths from the database. Values reach the templates
 * through pp.vars, so variables are assigned before the PPRunEvent call whose template reads them.
 * A first pass over the selection builds the tool list, because the first tool change already
 * needs the tool count and ordinals. A failed lookup returns false up the chain; a failed output
 * or a spent budget ends the loops through pp.stopped().
 */
#include "postproc/run_driver.hpp"

#include <numbers>
#include <vector>

#include "platform/host/host_api.hpp"
#include "postproc/block_builder.hpp"
#include "postproc/interpreter.hpp"
#include "postproc/machine_file_commands.hpp"

namespace post {
namespace {

// Numbers of the variables the run sets, looked up once by name.
struct RunVariables {
  int n, x, y, z, a, b, d, r, t, corrl, f, s, m, clnt, tlen, nextt, tcm, ch, tlty, tlts, axes, corrd,
      nbtch, typg, typm, face, wrad, waxi, crad, caxi, nsta, nmax, stan, enan, selca, debdp, chgf,
      nbfila, nbfilb, maxss, optitl, optimr, optitp, opti, nbope, intc;
};

const RunVariables& run_variables() {
  // The lambda runs on the first call only, so the toolpath walk can ask for these numbers without
  // repeating the name lookups.
  static const RunVariables v = [] {
    auto at = [](const char* name) { return PPLookupName(variable_names(), name); };
    RunVariables r{};
    r.n = at("N"), r.x = at("X"), r.y = at("Y"), r.z = at("Z"), r.a = at("A"), r.b = at("B");
    r.d = at("D"), r.r = at("R"), r.t = at("T"), r.corrl = at("CORRL"), r.f = at("F"), r.s = at("S");
    r.m = at("M"), r.clnt = at("CLNT"), r.tlen = at("TLEN"), r.nextt = at("NEXTT"), r.tcm = at("TCM");
    r.ch = at("CH"), r.tlty = at("TLTY"), r.tlts = at("TLTS"), r.axes = at("AXES"), r.corrd = at("CORRD");
    r.nbtch = at("NBTCH"), r.typg = at("TYPG"), r.typm = at("TYPM"), r.face = at("FACE");
    r.wrad = at("WRAD"), r.waxi = at("WAXI"), r.crad = at("CRAD"), r.caxi = at("CAXI");
    r.nsta = at("NSTA"), r.nmax = at("NMAX"), r.stan = at("STAN"), r.enan = at("ENAN");
    r.selca = at("SELCA"), r.debdp = at("DEBDP"), r.chgf = at("CHGF"), r.nbfila = at("NBFILA");
    r.nbfilb = at("NBFILB"), r.maxss = at("MAXSS"), r.optitl = at("OPTITL"), r.optimr = at("OPTIMR");
    r.optitp = at("OPTITP"), r.opti = at("OPTI"), r.nbope = at("NBOPE"), r.intc = at("INTC");
    return r;
  }();
  return v;
}

// Reads the operation of machining `id` into `element`. False when a lookup fails or the element
// holds no operation.
bool read_operation(uint32_t id, K_MACH_ELEM& element) {
  uint32_t operation = 0;
  // Two steps: the selection holds machining ids, and the element is fetched with the operation id
  // that the first lookup yields.
  if (!DB_get_machining_operation(id, &operation)) return false;
  return DB_attribute_get_mach_element(operation, nullptr, &element) && element.operation() != nullptr;
}

// Reads a tool directly by its element id, the tool_id of an operation. True guarantees that
// element.tool() is not null, which the callers rely on when they dereference it.
bool read_tool(uint32_t id, K_MACH_ELEM& element) {
  return DB_attribute_get_mach_element(id, nullptr, &element) && element.tool() != nullptr;
}

// Point types that lead to GOTO_XYZAB_WRK, the event that also gets a feed in F.
bool is_feed_type(uint8_t t) { return t == goto_feed || t == goto_lead_in || t == goto_lift_off; }

std::u16string budget_stop_text() {
  return host::from_utf8("The run stopped: one event of the machine file called more than " +
                         std::to_string(max_event_calls) + " events or ran more than " +
                         std::to_string(max_template_lines) + " template lines. The NC file is incomplete.");
}

}  // namespace

// Only the two results with a fixed text name the path; another non-zero result is passed on to
// PPShowError as its error number.
void show_load_error(Post& pp, short result) {
  const std::u16string path = host::from_utf8(pp.machine_path);
  switch (result) {
    case load_ok: return;
    case load_unreadable: show_fixed(pp, u"machine file", u"The machine file cannot be read: " + path); return;
    case load_too_many_events:
      show_fixed(pp, u"machine file", u"The machine file defines more than 99 user events: " + path);
      return;
    default: PPShowError(pp, result); return;
  }
}

void PPResetVariables(Post& pp) { reset_memories_and_variables(pp); }

// Takes MAXSS from the loaded header and copies N into NBFILA and NBFILB, so it has to run after
// the reset and the load, and before STARTPP.
void PPInitVariables(Post& pp) {
  const RunVariables& v = run_variables();
  auto& x = pp.vars;
  x[v.axes] = -1;
  x[v.nmax] = 9999;
  x[v.nsta] = 1;
  for (int zero : {v.stan, v.enan, v.a, v.b, v.chgf, v.selca, v.debdp, v.crad, v.opti, v.t, v.nbtch, v.nbope})
    x[zero] = 0;
  x[v.nbfila] = x[v.nbfilb] = x[v.n];
  x[v.face] = -1;
  x[v.maxss] = pp.mf.header.max_spindle;
  x[v.wrad] = x[v.waxi] = x[v.caxi] = x[v.optitp] = 1;
  x[v.optitl] = 0.01;
  x[v.optimr] = 1000;
  // The run's lengths are in the user's unit; a template that writes the program's unit word
  // (G20 or G21) tells the two apart by INTC.
  x[v.intc] = cad_cfg.unit == unit_inch ? 1 : 0;
}

// Appends one entry per non-empty position and keeps repeats, so entry k belongs to the k-th
// operation that PPProcessOperations counts. Positions start at 1 and len is one past the last. On
// a failure the entries appended so far stay in `tools`.
short PPBuildToolList(const List<uint32_t>& operations, List<uint32_t>& tools) {
  for (uint32_t p = 1; p < operations.len; ++p) {
    const uint32_t* id = operations.get(p);
    if (!id) continue;
    K_MACH_ELEM element;
    if (!read_operation(*id, element)) return 0;
    if (!tools.append(element.operation()->tool_id)) return 0;
  }
  return 1;
}

// Ids 7, 7, 9, 7 give 2; neither order nor adjacency matters here.
int PPCountTools(const List<uint32_t>& tools) {
  std::vector<uint32_t> seen;
  for (uint32_t p = 1; p < tools.len; ++p) {
    const uint32_t* id = tools.get(p);
    if (!id) continue;
    bool known = false;
    for (uint32_t s : seen) known = known || s == *id;
    if (!known) seen.push_back(*id);
  }
  return static_cast<int>(seen.size());
}

// Walks the neighbouring pairs before entry k and counts one more whenever the right-hand id has
// not occurred yet. For ids 7, 7, 9, 7, 4 and k = 5, the 9 raises the ordinal to 2, the second run
// of 7 is known, and the 4 makes it 3.
int PPToolOrdinal(const List<uint32_t>& tools, uint32_t k) {
  auto entry = [&](uint32_t j) {
    const uint32_t* id = tools.get(j);
    return id ? *id : 0u;
  };
  const uint32_t target = entry(k);
  int ordinal = 1;
  for (uint32_t j = 1; j < k; ++j) {
    if (entry(j) == entry(j + 1)) continue;
    // The target's first use lies behind, so tools met later must not raise its number: in 7, 7,
    // 9, 7 with k = 4 the walk ends at j = 2 and returns 1.
    if (entry(j) == target) break;
    bool earlier = false;
    for (uint32_t i = 1; i <= j && !earlier; ++i) earlier = entry(i) == entry(j + 1);
    if (!earlier) ++ordinal;
  }
  return ordinal;
}

void PPToolChange(Post& pp, int ordinal, int count, const K_TOOL& tool) {
  const RunVariables& v = run_variables();
  auto& x = pp.vars;
  x[v.t] = ordinal;
  // The last tool is followed by the first: of 3 tools, ordinal 2 gives NEXTT 3 and ordinal 3
  // gives 1.
  x[v.nextt] = ordinal >= count ? 1 : ordinal + 1;
  x[v.s] = tool.spindle_speed;
  x[v.f] = convert_from_meter(tool.feed);
  x[v.m] = tool.m_function;
  x[v.tlen] = convert_from_meter(tool.length);
  x[v.d] = convert_from_meter(tool.diameter);
  // R is the tip radius: half the diameter for a ball, 0 for flat and taper, the corner radius for
  // a bull tool. The variables assigned above are set even for a kind that returns here.
  switch (tool.kind) {
    case tool_ball: x[v.r] = convert_from_meter(tool.diameter / 2), x[v.tlts] = 8; break;
    case tool_flat:
    case tool_taper: x[v.r] = 0, x[v.tlts] = 2; break;
    case tool_bull: x[v.r] = convert_from_meter(tool.corner_radius), x[v.tlts] = 9; break;
    default: return;  // no further variables, no tool change event
  }
  x[v.ch] = convert_from_meter(tool.safety_distance);
  x[v.clnt] = 0;
  x[v.corrd] = x[v.corrl] = ordinal;
  x[v.nbtch] = count;
  // Classes 1 to 4 become 0 to 3; any other class, 0 included, becomes 4.
  switch (tool.tool_class) {
    case 1: x[v.tlty] = 0; break;
    case 2: x[v.tlty] = 1; break;
    case 3: x[v.tlty] = 2; break;
    case 4: x[v.tlty] = 3; break;
    default: x[v.tlty] = 4; break;
  }
  x[v.tcm] = 0;
  PPRunEvent(pp, event::STARTTOOL);
}

void PPWalkToolpath(Post& pp, const K_TOOLPATH& path, const K_TOOL& tool) {
  if (!path.points) return;
  const List<K_GOTO>& points = *path.points;
  const RunVariables& v = run_variables();
  // One flag per list position. The loop below tests get(p) before visited[p] and relies on it to
  // refuse a link outside the list, since the vector index is not checked.
  std::vector<bool> visited(points.len, false);
  uint32_t p = 1;
  while (p < points.len && !points.get(p)) ++p;
  bool first = true;
  uint8_t previous = 0;
  // Each position once, pass markers included: a repeat means a link cycle.
  while (points.get(p) && !visited[p] && !pp.stopped()) {
    visited[p] = true;
    const K_GOTO& g = *points.get(p);
    const uint32_t next = g.link();
    // A marker changes neither `first` nor `previous`, so the point after it is still judged by
    // the point before it.
    if (g.type() == goto_pass_marker) {
      p = next;
      continue;
    }
    // A move is classed by the point it starts from; only the first point uses its own type.
    // Clearance, feed, retract therefore fires rapid, rapid, work.
    const uint8_t deciding = first ? g.type() : previous;
    pp.vars[v.x] = convert_from_meter(g.x);
    pp.vars[v.y] = convert_from_meter(g.y);
    pp.vars[v.z] = convert_from_meter(g.z);
    if (is_feed_type(deciding)) {
      // The feed belongs to the point being reached, although the event was chosen by the one
      // before. A feed of 0 means the tool's own feed.
      pp.vars[v.f] = convert_from_meter(g.feed != 0 ? g.feed : tool.feed);
      PPRunEvent(pp, event::GOTO_XYZAB_WRK);
    } else if (deciding == goto_retract) {
      // Both rapid branches fire the same event; TYPG 14 against 1 lets the template tell a
      // retract from a clearance or approach move.
      pp.vars[v.typg] = 14;
      PPRunEvent(pp, event::GOTO_XYZAB_RAP);
    } else if (deciding == goto_clearance || deciding == goto_approach) {
      pp.vars[v.typg] = 1;
      PPRunEvent(pp, event::GOTO_XYZAB_RAP);
    }
    first = false;
    // A point whose deciding type is in none of the groups fires no event, yet its coordinates are
    // set and its type decides the next move.
    previous = g.type();
    if (next == 0) break;
    p = next;
  }
}

bool PPProcessOperations(Post& pp, const List<uint32_t>& operations) {
  PPRunEvent(pp, event::STARTPP);
  List<uint32_t> tools(50);
  if (!PPBuildToolList(operations, tools)) return false;
  const int count = PPCountTools(tools);
  if (count == 0) return true;
  const RunVariables& v = run_variables();
  uint32_t previous_tool = 0, k = 0;
  // Lives outside the loop because operations that keep the tool go on using the element read at
  // the last change.
  K_MACH_ELEM tool;
  for (uint32_t p = 1; p < operations.len && !pp.stopped(); ++p) {
    const uint32_t* id = operations.get(p);
    if (!id) continue;
    // Counts non-empty positions only, to match the tool list; p would run ahead of it after an
    // empty position.
    ++k;
    K_MACH_ELEM element;
    if (!read_operation(*id, element)) return false;
    const K_OPERATION& operation = *element.operation();
    // Neighbouring operations with one tool share a change, and a return to an earlier tool fires
    // a new one with its old ordinal: tools 7, 7, 9, 7 change at operations 1, 3 and 4 with
    // ordinals 1, 2 and 1.
    if (operation.tool_id != previous_tool) {
      if (!read_tool(operation.tool_id, tool)) return false;
      PPToolChange(pp, PPToolOrdinal(tools, k), count, *tool.tool());
      previous_tool = operation.tool_id;
    }
    const int16_t kind = operation.kind_code();
    if (kind >= 100 && kind <= 104) pp.vars[v.typm] = 2;
    PPRunEvent(pp, event::OPERATION_BEGIN);
    K_TOOLPATH path;
    // A missing toolpath is no failure: the operation's begin and end events fire without points
    // between them.
    if (DB_get_toolpath(*id, &path)) PPWalkToolpath(pp, path, *tool.tool());
    PPRunEvent(pp, event::OPERATION_END);
    PPRunEvent(pp, event::ENDTOOL);
  }
  PPRunEvent(pp, event::ENDPP);
  return true;
}

bool PPGenerate(Post& pp, const List<uint32_t>& operations) {
  pp.memory_reset = memory_unset;
  pp.pi = std::numbers::pi;
  pp.degree = pp.pi / 180;
  PPResetVariables(pp);
  if (short r = PPLoadMachineFile(pp); r != load_ok) {
    show_load_error(pp, r);
    return false;
  }
  // Flags left by an earlier run would make stopped() true and end the walk at once.
  pp.output_failed = false;
  pp.budget_spent = false;
  pp.splitting = false;
  if (!open_nc_output(pp)) return false;
  PPInitVariables(pp);
  pp.chars_written = pp.blocks_written = 0;
  const bool walked = PPProcessOperations(pp, operations);
  // Closed before the walk's result is looked at, so a run that broke off also releases the file
  // and keeps what it wrote.
  const bool closed = close_nc_output(pp);
  if (!walked)
    show_fixed(pp, u"post-processor",
               u"The run stopped: a selected machining, its operation or its tool could not be read. "
               u"The NC file is incomplete.");
  if (pp.budget_spent)
    show_fixed(pp, u"post-processor", budget_stop_text());
  return walked && closed && !pp.budget_spent;
}

}  // namespace post
