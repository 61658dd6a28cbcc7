/*
 * Registers these substitutes in QFont's global table, which Qt consults only when a requested
 * family is not installed.
 */
#include "Fonts.h"

#include <QFont>

namespace quorvane {

void InstallFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    for (const char* family : {"Arial", "MS Sans Serif", "Segoe UI", "Tahoma"}) {
        QFont::insertSubstitution(QString::fromLatin1(family), QStringLiteral("Liberation Sans"));
    }
}

}  // namespace quorvane
