#pragma once

#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <functional>

#include "NoticeBox.h"
#include "ReportStyles.h"
#include "ReportView.h"
#include "mainwindow/ReportSource.h"

class QPainter;
class QPrinter;
class QTextTable;

namespace quorvane {

// The summary report window. Every time it is shown it rebuilds its
// document from its source (the main window as the last accepted computation
// left it): a dated header, the observed and expected frequency tables, a
// summary table with a row per statistic of both grids (kGridRows), and the
// interval section's table at its level with the prevalence its predictive
// values at prevalence used. The document can be printed and copied to the
// clipboard.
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

    QTextDocument* Document() const { return reportView->document(); }

    void FormActivate();
    void PrintClick();
    void CopyClick();

    // (The original layout's lbox, printrep, clip and smbox.)
    ReportView* reportView;
    QPushButton* printButton;
    QPushButton* copyButton;
    NoticeBox* noticeBox;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void AppendParagraph(const QString& text, report_styles::TextStyle textStyle,
                         report_styles::ParagraphStyle paragraphStyle);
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
