#pragma once
// Symbols of the host's API library are seen by the extension libraries that the host loads.
#define HOSTAPI __attribute__((visibility("default")))
