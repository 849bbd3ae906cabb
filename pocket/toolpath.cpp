/*
 * Keeps the result lists in one shared record whose outer list is made on demand.
 */
#include "pocket/toolpath.hpp"

Toolpath::~Toolpath() { delete lists; }

void Toolpath::add_list(MFR_Lin_List* list) {
  if (!lists) lists = new MFR_Lin_List();
  lists->lin_append(list);
}

Toolpath& pkt_toolpath() {
  static Toolpath toolpath;
  return toolpath;
}
