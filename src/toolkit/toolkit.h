// The window layer the program stands on. The program includes this one
// header and never reaches past it to Qt.
#pragma once

#include "application.h"
#include "definitions.h"
#include "execute.h"
#include "faults.h"
#include "options.h"
#include "properties.h"
