#pragma once

#include <QFont>

namespace quorvane {

// The window design names Calibri, Arial, MS Sans Serif, Segoe UI and Tahoma.
// Where they are missing, metric-compatible faces stand in (Carlito for
// Calibri, Liberation Sans for the others), so the layout keeps its metrics.
// Applies to every window of the application, dialogs included.
void InstallFontSubstitutes();

// A font of the window design: family (the installed face that stands for
// it), character height in pixels, style. Its texts are plain ASCII, so it
// needs no fallback fonts for other scripts (looking them up is much of the
// cost of loading a font). It keeps kerning: the design's captions fit their
// labels kerned ("TOTAL N" would lose its N).
QFont WindowFont(const QString& family, int pixels, bool bold = false, bool italic = false);

// The font to draw `text` whole in `room` pixels: `design` when the text fits,
// else the same face smaller, down to `smallestPixels` (a number is never cut
// without a sign).
QFont FittedFont(const QFont& design, const QString& text, int room, int smallestPixels = 7);

}  // namespace quorvane
