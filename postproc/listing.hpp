#pragma once
// Menu 9: the readable listing "PRINT.DOC" of the loaded machine file.
#include <string>
#include <string_view>

#include "postproc/post_library.hpp"

namespace post {

// The listing text (8-bit, lines ended by CR LF): the title, the header fields, the address
// formats of pages 0 to 4 that name address 1 or 2 (numbered from 1), and the event text
// `stored` as read from the file.
std::string PPListingText(const MachineFile& mf, std::string_view stored);

// Writes the listing to "PRINT.DOC" in the current folder (an older one is replaced), keeps its
// path for the unload, and opens it in the viewer.
void PPPrintListing(PostLibrary& lib);

}  // namespace post
