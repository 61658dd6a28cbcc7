/*
 * Sets up the summary report dialog's title, starting size and modality.
 */
#include "TForm2.h"

namespace quorvane {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Tabrix 3.2a: Summary Report"));
    // Matches ReportWindow::kDesignSize, the window's designed inside size.
    resize(831, 654);
    setModal(true);
}

}  // namespace quorvane
