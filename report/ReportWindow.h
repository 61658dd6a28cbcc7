#pragma once

#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <functional>

#include "NoticeBox.h"
#include "mainwindow/ReportSource.h"

class QPainter;
class QPrinter;
class QTextTable;

namespace quorvane {

// The summary report window. Every time it is shown it rebuilds its
// document from its source (the main window as the last accepted computation
// left it): a dated header, the observed and expected frequency tables, a
// 29-row summary table of both grids and the interval section's table at its
// level. The document can be printed and copied to the clipboard.
class ReportWindow : public QDialog {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    // Shows the print dialog for `printer`; true when the user confirms.
    using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // Sends a document to a confirmed printer.
    using PrintJob = std::function<void(const QTextDocument& document, QPrinter& printer)>;

    explicit ReportWindow(const ReportSource* source, QWidget* parent = nullptr);

    // The window's inside as designed.
    static constexpr QSize kDesignSize{831, 654};

    // Test seams: the time and locale of the date line, and the print dialog.
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetLocale(const QLocale& locale) { locale_ = locale; }
    void SetPrintDialog(PrintDialog dialog) { printDialog_ = std::move(dialog); }
    void SetPrintJob(PrintJob job) { printJob_ = std::move(job); }

    QTextDocument* Document() const { return lbox->document(); }

    void FormActivate();
    void printrepClick();
    void clipClick();

    QTextEdit* lbox;
    QPushButton* printrep;
    QPushButton* clip;
    NoticeBox* smbox;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AppendParagraph(const QString& text, int textStyle, int paragraphStyle);
    QTextTable* AppendTable(int rows, int columns, const QList<int>& widths);
    void ResultsTable();
    void ResultsTable1();
    void FillFrequencyTable(bool expected);
    void IntervalTable(const IntervalSection& section);

    const ReportSource* source_;
    Clock clock_;
    QLocale locale_;
    PrintDialog printDialog_;
    PrintJob printJob_;
    QTextTable* ReportTable = nullptr;  // the table being built; owned by the document
    QTextDocument* building_ = nullptr; // the document being built
    bool freshBlock_ = true;            // the document's last paragraph is still unused
};

// Prints a document on `printer`, laid out for its page within the printer's
// margins, with no page numbers.
void PrintDocument(const QTextDocument& document, QPrinter& printer);

// Paints page `page` (from 0) of a document that has a page size, in the
// document's own units, closing the frame of a table that goes on to the
// next page.
void PaintDocumentPage(QTextDocument& document, QPainter& painter, int page);

}  // namespace quorvane
