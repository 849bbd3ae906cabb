#pragma once
// The engine switches that the offset library reads at each use: "remove_rev_arc" (default 1),
// "insert_arc" (0), "new_assembly_method" (1) and "write_txt_files" (0).
//
// They belong to the engine's parameter registry; until the library reads that registry, this
// narrow table of our own holds them with the same reading rules.
int pkt_param_get_flag(const char* name);  // 1 only when the value is exactly 1, else 0
int pkt_param_get_int(const char* name);   // 0 for an unknown name
void pkt_param_set_int(const char* name, int value);  // unknown names are ignored
// Puts every switch back to its default (for tests).
void pkt_param_reset_defaults();
