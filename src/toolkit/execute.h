// Starting another program for the program, as a desktop shell would.
#pragma once

#include <cstdint>
#include <string>

namespace drevalon::toolkit {

// The show command that asks for the started program's window to be shown.
inline constexpr int SW_SHOW = 5;

// Starts program, detached, with parameters as its one argument, in
// directory (the current one when empty), and returns at once: the caller
// neither waits nor learns whether it started. A bare name is looked up on
// the search path; "./name" is taken from the working directory. The
// argument goes to the program as it is, never through a shell. The owner
// window, the operation and the show command have no counterpart when
// starting a process on Linux and are accepted as given.
void EXECUTE(std::uintptr_t owner, const std::string& operation, const std::string& program,
             const std::string& parameters, const std::string& directory, int show);

// Whether EXECUTE would find a program of this bare name on the search path.
bool isOnSearchPath(const std::string& program);

}  // namespace drevalon::toolkit
