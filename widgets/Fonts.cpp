#include "Fonts.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace quorvane {

void InstallFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    for (const char* family : {"Arial", "MS Sans Serif", "Segoe UI", "Tahoma"}) {
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
    }
}

QFont WindowFont(const QString& family, int pixels, bool bold, bool italic) {
    QFont font(family);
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
