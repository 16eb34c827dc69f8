// The tests' stand-in for the viewer launch: it starts no editor and counts
// how often a request got as far as launching one.
#pragma once

namespace drevalon::testing {

extern int viewerLaunches;

// From now on a launch is only counted.
void recordViewerLaunches();

}  // namespace drevalon::testing
