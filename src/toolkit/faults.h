// Faults of the program's own code, and of anything below it once the
// program runs, take the runtime-error path: an entry in the error log that
// names the fault, the "Program Error" box, and exit code 0.
#pragma once

#include <string>

#include "definitions.h"

namespace drevalon::toolkit {

// Runs code that the program handed to the toolkit: an action, or the
// program's main. An exception that escapes it ends the program there.
void runProgramCode(const Action& code);

// A call that the program could not do without failed, with this errno: the
// runtime-error path, as for a fault. The entry reads "Program fault: out of
// memory" for ENOMEM, "Program fault: CALL (DOS Error N)" otherwise.
[[noreturn]] void endWithFailedCall(const std::string& call, int error);

// std::terminate, the net under everything else, from the very start.
void catchTerminate();

// Fatal messages of Qt, from the moment the application object exists.
void catchFatalMessages();

// Memory running out, from the moment the application object exists: the
// allocation that fails first is served from the reserve held since the
// start (reserve.h), and the program ends once the event loop is back,
// where no code of Qt's is half done.
void catchMemoryShortage();

}  // namespace drevalon::toolkit
