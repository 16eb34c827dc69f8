#include "device_pixels.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

namespace drevalon::toolkit {
namespace {

struct ScalingVariable {
    const char* name;
    const char* off;  // nullptr: unset
};

// QT_USE_PHYSICAL_DPI and QT_SCALE_FACTOR_ROUNDING_POLICY act only on the
// platform's own factor, which the first entry switches off; QT_FONT_DPI
// and QT_DPI_ADJUSTMENT_POLICY touch the fonts alone.
constexpr std::array<ScalingVariable, 3> kScaling{{
    {"QT_ENABLE_HIGHDPI_SCALING", "0"},    // the platform's factor, from the screen's dpi
    {"QT_SCALE_FACTOR", nullptr},          // one factor for all screens
    {"QT_SCREEN_SCALE_FACTORS", nullptr},  // a factor for each screen
}};

std::array<std::optional<QByteArray>, kScaling.size()> userValues;

}  // namespace

void holdScalingOff() {
    for (std::size_t i = 0; i < kScaling.size(); ++i) {
        const ScalingVariable& variable = kScaling[i];
        if (qEnvironmentVariableIsSet(variable.name)) userValues[i] = qgetenv(variable.name);
        if (variable.off != nullptr) {
            qputenv(variable.name, variable.off);
        } else {
            qunsetenv(variable.name);
        }
    }
}

void giveScalingBack() {
    for (std::size_t i = 0; i < kScaling.size(); ++i) {
        if (userValues[i]) {
            qputenv(kScaling[i].name, *userValues[i]);
        } else {
            qunsetenv(kScaling[i].name);
        }
    }
}

}  // namespace drevalon::toolkit
