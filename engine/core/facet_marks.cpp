/*
 * Clears a facet's scratch marks; shared edges lose theirs for neighbours too.
 */
#include "engine/core/facet_marks.hpp"

#include "engine/core/faceted_model.hpp"

void facet_clear_marks(PFACET* facet) {
  facet->flags &= ~kez_facet_done_mark;
  for (PEDGE* edge : facet->edge)
    if (edge != nullptr) edge->flags = 0;
}
