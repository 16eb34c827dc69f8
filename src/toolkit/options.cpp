/*
 * Gives every caller the same Options, built on its first use.
 */
#include "options.h"

namespace drevalon::toolkit {

Options& options() {
    static Options theOptions;
    return theOptions;
}

}  // namespace drevalon::toolkit
