#include "viewer.h"

// Opens the report; comes with the viewer launch.
void LOAN_VIEWER() {}
