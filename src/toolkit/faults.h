// Faults of the program's own code, and of anything below it once the
// program runs, take the runtime-error path: an entry in the error log that
// names the fault, the "Program Error" box, and exit code 0.
#pragma once

#include "definitions.h"

namespace drevalon::toolkit {

// Runs code that the program handed to the toolkit: an action, or the
// program's main. An exception that escapes it ends the program there.
void runProgramCode(const Action& code);

// std::terminate, the net under everything else, from the very start.
void catchTerminate();

// Fatal messages of Qt, from the moment the application object exists.
void catchFatalMessages();

// Memory running out, from the moment the application object exists. The
// allocation that fails first is served from a reserve, and the program
// ends once the event loop is back, where no code of Qt's is half done.
void catchMemoryShortage();

}  // namespace drevalon::toolkit
