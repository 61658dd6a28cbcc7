#pragma once

namespace quorvane {

// The window design names Calibri, Arial, MS Sans Serif, Segoe UI and Tahoma.
// Where they are missing, metric-compatible faces stand in (Carlito for
// Calibri, Liberation Sans for the others), so the layout keeps its metrics.
// Applies to every window of the application, dialogs included.
void InstallFontSubstitutes();

}  // namespace quorvane
