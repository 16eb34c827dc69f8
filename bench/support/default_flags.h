// Flags that a benchmark program runs with unless its command line says
// otherwise. A flag set in the code instead (Repetitions(5)) would beat the
// command line; put in front of it, the command line's own flag comes later
// and wins.
#pragma once

#include <initializer_list>
#include <vector>

namespace drevalon::bench {

// argv with the flags inserted after the program name, still ending in a
// null pointer; its size less one is the new argc.
inline std::vector<char*> withDefaultFlags(int argc, char** argv,
                                           std::initializer_list<const char*> flags) {
    std::vector<char*> args(argv, argv + argc);
    std::vector<char*> defaults;
    for (const char* flag : flags) defaults.push_back(const_cast<char*>(flag));
    args.insert(args.begin() + 1, defaults.begin(), defaults.end());
    args.push_back(nullptr);
    return args;
}

}  // namespace drevalon::bench
