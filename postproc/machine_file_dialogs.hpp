#pragma once
// The menu commands that make and edit machine files with the host's dialogs. A confirmed dialog
// saves the machine file (the pair table when its list is left); a cancelled one changes nothing
// on disk.
#include "postproc/post_state.hpp"

namespace post {

// Menu 3: a new machine file, copied from an existing one or empty, becomes the loaded one.
void PPNewMachineFile(Post& pp);
// Menu 4: header texts 1 to 3, the title, the NC-file pattern and the editor command.
void PPEditGeneralTexts(Post& pp);
// Menu 5, shown until it returns non-zero: the block texts and the machine's numbers. 1 when
// the header stored passes the checks.
short PPEditMachineParameters(Post& pp);
// Menu 6: the pairs, one at a time from their list.
void PPEditPairTable(Post& pp);
// Menu 7: the address formats, page by page and address by address.
void PPEditAddressFormats(Post& pp);

// The editor records of `page` from the loaded machine file.
void PPDecodeFormatPage(Post& pp, int page);
// The editor records packed into `page`, and the machine file saved; true when it was written.
bool PPEncodeFormatPage(Post& pp, int page);

}  // namespace post
