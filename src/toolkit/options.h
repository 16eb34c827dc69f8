// The toolkit's program-wide settings.
#pragma once

namespace drevalon::toolkit {

struct Options {
    // Enter in an input moves the focus on as Tab does; off at start.
    bool enterMovesFocus = false;
};

Options& options();

}  // namespace drevalon::toolkit
