/*
 * Counts viewer launches instead of starting an editor, for the GUI tests.
 */
#include "recorded_viewer.h"

#include "viewer.h"

namespace drevalon::testing {

int viewerLaunches = 0;

void recordViewerLaunches() {
    setViewerLauncher([](const std::string&, const std::string&) { ++viewerLaunches; });
}

}  // namespace drevalon::testing
