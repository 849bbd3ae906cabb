#pragma once
// The engine switches that the offset library reads at each use: "remove_rev_arc" (default 1),
// "insert_arc" (0), "new_assembly_method" (1) and "write_txt_files" (0).  They live in the
// engine's parameter registry and are read through its flag rule.
int pkt_param_get_flag(const char* name);  // 1 only when the value is exactly 1, else 0
int pkt_param_get_int(const char* name);   // the value as it stands (0 for other names)
void pkt_param_set_int(const char* name, int value);  // names other than the four are ignored
// Puts the four switches back to their defaults (for tests).
void pkt_param_reset_defaults();
