/*
 * Builds the fixed name tables and converts between names and their positions. build_table writes
 * a width character and then equal cells, so a cell is found by arithmetic alone; PPLookupName
 * goes from word to position and table_name goes back, both taking the width from table_width. A
 * position serves as the number of an event, variable, command or function, so inserting or moving
 * a name renumbers others. Each built-in table is made on the first call and kept, which keeps the
 * returned views valid.
 */
#include "postproc/name_tables.hpp"

#include <initializer_list>

namespace post {
namespace {

int table_width(std::string_view table) {
  if (table.empty()) return 0;
  // In ASCII 'D' minus '0' is 20 as well, so the special case agrees with the general rule; '6'
  // gives 6.
  return table[0] == 'D' ? 20 : table[0] - '0';
}

// Names must fit the width: the padding count is unsigned, so a longer name would wrap it to a
// huge number. PFT_ARC_XZ_CCW_MACRO fills its 20 characters exactly and gets no blank.
std::string build_table(char width_char, std::initializer_list<const char*> names) {
  std::string t(1, width_char);
  int width = width_char == 'D' ? 20 : width_char - '0';
  for (const char* n : names) {
    std::string_view s(n);
    t += s;
    t.append(static_cast<size_t>(width) - s.size(), ' ');
  }
  return t;
}

}  // namespace

int PPLookupName(std::string_view table, std::string_view word) {
  int width = table_width(table);
  if (width <= 0 || word.size() > static_cast<size_t>(width)) return 0;
  // The width character is not counted, and the division ignores an incomplete cell at the end.
  size_t count = (table.size() - 1) / static_cast<size_t>(width);
  for (size_t p = 0; p < count; ++p) {
    std::string_view name = table.substr(1 + p * width, width);
    // A matching prefix is not enough: X also begins XC, so the rest of the cell must be blank. In
    // the variable table X is found at 2 and XC at 37.
    if (name.substr(0, word.size()) != word) continue;
    bool padded = true;
    for (size_t i = word.size(); i < name.size(); ++i) padded = padded && name[i] == ' ';
    if (padded) return static_cast<int>(p + 1);
  }
  return 0;
}

std::string_view table_name(std::string_view table, int position) {
  int width = table_width(table);
  if (width <= 0 || position < 1) return {};
  // For width 6 and position 2 the start is 7, just past the width character and the first name.
  size_t start = 1 + static_cast<size_t>(position - 1) * width;
  if (start + width > table.size()) return {};
  return table.substr(start, width);
}

// Each call adds exactly 20 characters, cutting a longer name, since a cell of another size would
// shift all later names. The table must already begin with its width character.
void append_event_name(std::string& table, std::string_view name) {
  table += name.substr(0, user_name_width);
  if (name.size() < static_cast<size_t>(user_name_width)) table.append(user_name_width - name.size(), ' ');
}

// The position is the event number used by the constants in the header: STARTPP is 1 and
// OPERATION_BEGIN is 63.
const std::string& event_names() {
  static const std::string table = build_table(
      'D',
      {"STARTPP", "ENDPP", "STARTTOOL", "ENDTOOL", "STARTFACE", "ENDFACE", "START_DIV_FILE",
       "END_DIV_FILE", "GOTO_XY_RAP", "GOTO_XY_WRK", "GOTO_Z_RAP", "GOTO_Z_WRK", "GOTO_XYZAB_RAP",
       "GOTO_XYZAB_WRK", "GOTO_XYZ_COS_RAP", "GOTO_XYZ_COS_WRK", "START_PF_NO_COR",
       "START_PF_COR_LFT", "START_PF_COR_RGT", "END_PF_NO_COR", "END_PF_COR", "PF_SEGMENT",
       "PF_ARC_XY_CCW", "PF_ARC_XY_CW", "PF_ARC_XZ_CCW", "PF_ARC_XZ_CW", "PF_ARC_YZ_CCW",
       "PF_ARC_YZ_CW", "HELIC_XYZ", "TOOLLIST", "CYC_XY", "CYC_XY_RA", "CYC_END", "CYC_CENT",
       "CYC_DRILL", "CYC_DRILL_PIC", "CYC_DRILL_PEC", "CYC_C_BORE_IN", "CYC_C_BORE_OUT",
       "CYC_TAPP", "CYC_REAM_BORE_R", "CYC_REAM_BORE_SF", "CYC_REAM_BORE_F", "CYC_REAM_BORE_FI",
       "CYC_REAM_D_FIX_R", "CYC_REAM_D_FIX_SF", "CYC_REAM_D_FIX_F", "CYC_REAM_D_EXP_R",
       "CYC_REAM_D_EXP_SF", "CYC_REAM_D_EXP_F", "FUNCTION_STOP", "FUNCTION_G", "FUNCTION_M",
       "FUNCTION_DELAY", "MACHINE_BLOCK", "REMARK", "START_SUB_MILL", "END_SUB_MILL",
       "CALL_SUB_MILL", "START_SUB_CYC", "END_SUB_CYC", "CALL_SUB_CYC", "OPERATION_BEGIN",
       "OPERATION_END", "GOTO_START_CYC", "GOTO_END_CYC", "MVT_4AXES_WRK", "MVT_4AXES_RAP",
       "GOTO_CTUR", "CHANGE_CORR", "GOTO_DRILL", "GOTO_REAM", "GOTO_TAPP", "GOTO_XZ_RAP",
       "GOTO_XZ_WRK", "START_PFT_NO_COR", "START_PFT_COR_LFT", "START_PFT_COR_RGT",
       "END_PFT_NO_COR", "END_PFT_COR", "PFT_SEGMENT", "PFT_ARC_XZ_CCW", "PFT_ARC_XZ_CW",
       "THREAD_MACRO", "TAILSTOCK_GOTO", "STEADY_GOTO", "RUGH_MACRO", "START_PFT_MACRO",
       "END_PFT_MACRO", "PFT_SEGMENT_MACRO", "PFT_ARC_XZ_CCW_MACRO", "PFT_ARC_XZ_CW_MACRO",
       "MVT_3AXE_RAP", "MVT_3AXE_WRK", "GOTO_X_RAP", "GOTO_X_WRK",
       // 97 and 98 carry one name, so that name always defines 97.
       "GOTO_3AXE_RAP", "GOTO_3AXE_RAP", "THREAD_MACRO_REP", "CLOSEDPP", "FACELIST",
       "START_PF_NO_COR_3T", "START_PF_COR_LFT_3T", "START_PF_COR_RGT_3T", "END_PF_NO_COR_3T",
       "END_PF_COR_3T", "GOTO_X_RAP_3T", "GOTO_X_WRK_3T", "GOTO_Z_RAP_3T", "GOTO_Z_WRK_3T",
       "SPECIAL"});
  return table;
}

// The order is by number, not by alphabet: VK is 20 and VJ is 21. Moving a name would break the
// var constants, such as AXES at 65.
std::string_view variable_names() {
  static const std::string table = build_table(
      '6',
      {"N", "X", "Y", "Z", "A", "B", "C", "U", "V", "W", "VA", "VB", "VC", "VD", "VE", "VF", "VG",
       "VH", "VI", "VK", "VJ", "VL", "VM", "VN", "VO", "VP", "VQ", "VR", "VS", "VT", "VU", "VV",
       "VX", "VY", "VZ", "VW", "XC", "YC", "ZC", "RC", "COSX", "COSY", "COSZ", "D", "R", "T",
       "CORRL", "F", "S", "M", "CLNT", "TLEN", "NEXTT", "TCM", "CH", "TLTY", "TLTS", "ZR", "ZS",
       "ZL", "PC", "PCS", "PCD", "PITCH", "AXES", "XOR", "YOR", "ZOR", "XT", "YT", "ZT", "XROT",
       "YROT", "ZROT", "ORIG", "OX", "OY", "OZ", "PAL", "CORRD", "SIDE", "XOLD", "YOLD", "ZOLD",
       "AOLD", "BOLD", "COLD", "UOLD", "VOLD", "WOLD", "NSUB", "NRIP", "NBS", "NBE", "XTR", "YTR",
       "ZTR", "ATR", "BTR", "NODEF", "NBTCH", "INTC", "EV", "NUMP", "DEB", "TYPG", "TYPM", "LEN",
       "LENW", "TIME", "ZMIN", "FACE", "STYPC", "STYPM", "ROTA", "TYPNO", "AROUND", "ROTAO",
       "NTURR", "TSIDE", "PZ", "PX", "INTEXT", "INTY", "CS", "DELAY", "TINT", "FA", "VAI", "VBI",
       "VCI", "VDI", "VEI", "VFI", "VGI", "VHI", "VII", "VKI", "VJI", "VLI", "VMI", "VNI", "VOI",
       "VPI", "VQI", "VRI", "VSI", "VTI", "VUI", "VVI", "VXI", "VYI", "VZI", "VWI", "PFRT",
       "PFRXF", "PFRYF", "PFRZF", "PFRXS", "PFRYS", "PFRZS", "PFRXT", "PFRYT", "PFRZT", "PFRRAD",
       "REFPT", "AXET", "WRAD", "WAXI", "CRAD", "CAXI", "NBPTS", "MODEAC", "MSTSYN", "MACSYN",
       "XAPP", "ZAPP", "NSTEPZ", "TLCA", "TLCB", "TLCC", "TLCD", "TLCE", "TLCF", "TLCG", "TLCH",
       "TLCI", "TLCL", "TLNA", "TLNB", "TLNC", "TLND", "TLNE", "TLNF", "TLNG", "TLNH", "TLNI",
       "TLNL", "TFILE", "NSTA", "NMAX", "THRDZ", "THRDX", "THRDF", "THRDZP", "THRDXP", "THRDD",
       "STAN", "ENAN", "ECCEN", "TCYC", "SHIFTX", "SHIFTY", "SHIFTZ", "SELCA", "MODULE", "COUNT",
       "ARCT", "DRILLT", "THRDT", "DEBDP", "CHGF", "NBFILA", "NBFILB", "INSA", "INSC", "INSR",
       "INST", "MAXSS", "RUGHV", "DTWO", "TIPANG", "CYCMAC", "OPTITL", "OPTIMR", "OPTITP", "OPTI",
       "COLL", "XRET", "YRET", "ZRET", "CYCUP", "NBOPE", "HSC"});
  return table;
}

// Positions start at 1 again here, so a number means something only together with its table: 4 is
// ID here but Z among the variables.
std::string_view command_words() {
  static const std::string table =
      build_table('6', {"ALFA", "XYZT", "NOMP", "ID", "TLIST", "BARON", "BAROFF", "PTIME", "TTIME",
                        "XYZR", "SPLITC", "EDIT", "DIVFIL", "FLIST", "DATE", "HOUR", "WORKF",
                        "NUVEX", "INPNAM", "EXT", "TLREF"});
  return table;
}

// function_operator turns a position here into an operator code, SIN at 1 into 5 and ASN at 12
// into 16, so the order must match operator_code.
std::string_view function_names() {
  static const std::string table = build_table(
      '3', {"SIN", "COS", "TAN", "ATN", "SQR", "RAD", "DEG", "INT", "SGN", "ABS", "ACS", "ASN"});
  return table;
}

}  // namespace post
