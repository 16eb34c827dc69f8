// The font of every control that names none: Arial at 9 points.
#pragma once

#include <QFont>

namespace drevalon::toolkit {

// 9 points at the screen's dots per inch, the fraction dropped: 12 pixels at
// 96 dpi. Coordinates are device pixels, so only the font follows the dpi.
QFont defaultFont();

}  // namespace drevalon::toolkit
