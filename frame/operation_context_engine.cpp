// Deleting the engine's cutters and pattern generators (their pools take them back).
#include "engine/finish/driver.hpp"
#include "engine/finish/tool.hpp"

void free_engine_driver(driver* generator) { delete generator; }
void free_engine_cutter(::tool* cutter) { delete cutter; }
