#include "recorded_viewer.h"

#include "viewer.h"

namespace drevalon::testing {

int viewerLaunches = 0;

}  // namespace drevalon::testing

void LOAN_VIEWER() {
    ++drevalon::testing::viewerLaunches;
}
