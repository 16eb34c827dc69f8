// Start-up, activation and the message loop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace drevalon::toolkit {

// The whole life of the program: sets up the toolkit (pixel coordinates,
// the default font Arial 9, the "Program Error" box of the runtime-error
// path, failed writes that fail rather than kill) and runs programMain. Of
// the command line only the program's name is used.
// From the start every fault that escapes the program's code, std::terminate
// and, once the application object exists, a fatal message of Qt and memory
// running out take the runtime-error path, for which memory and descriptors
// are held back from the start.
int START(int argc, char** argv, void (*programMain)());

// The two halves of START's set-up, for hosts that make their own
// application object: the first before it exists, the second after. The
// nets for faults are START's alone.
void prepareEnvironment();
void initialise();

// Shows the windows, gives the first tab stop the focus with its text
// selected, and runs the message loop. Every way out of the program ends
// the process inside the loop; the call returns only if something asks the
// loop to quit, which the program never does.
void ACTIVATEWINDOW(std::initializer_list<std::string> windows);

// The active window's handle, 0 when none of the program's windows is
// active. Owner of anything the shell shows for the program.
std::uintptr_t GETACTIVEWINDOW();

}  // namespace drevalon::toolkit
