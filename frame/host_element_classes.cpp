// The host's element classes give their extension members to the extension: this unit carries
// them into Carvex, which exports them for the host (see user_elements.hpp).
#include "platform/host/user_elements.hpp"
