/*
 * Builds the default font from the primary screen's vertical logical dpi, in whole pixels.
 */
#include "default_font.h"

#include <QGuiApplication>
#include <QScreen>

namespace drevalon::toolkit {

QFont defaultFont() {
    constexpr int kPoints = 9;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, 96 dpi is assumed.
    const qreal dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(static_cast<int>(kPoints * dpi / 72));
    return font;
}

}  // namespace drevalon::toolkit
