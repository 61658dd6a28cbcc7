#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

namespace quorvane {

void InstallFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    for (const char* family : {"Arial", "MS Sans Serif", "Segoe UI", "Tahoma"}) {
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
    }
}

namespace {

// The face that draws a design family: the family itself where installed,
// else its substitute where that is installed. A font naming a family that
// is not installed sends the font database to the system for fallbacks at
// every size and style first used (about a tenth of the window's start-up);
// an installed family is found at once.
QString InstalledFamily(const QString& family) {
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
    for (const QString& substitute : QFont::substitutes(family)) {
        if (installed.contains(substitute, Qt::CaseInsensitive)) return substitute;
    }
    return family;
}

}  // namespace

QFont WindowFont(const QString& family, int pixels, bool bold, bool italic) {
    QFont font(InstalledFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont FittedFont(const QFont& design, const QString& text, int room, int smallestPixels) {
    QFont font = design;
    int pixels = design.pixelSize() > 0 ? design.pixelSize() : QFontInfo(design).pixelSize();
    while (pixels > smallestPixels && QFontMetrics(font).horizontalAdvance(text) > room) font.setPixelSize(--pixels);
    return font;
}

}  // namespace quorvane
