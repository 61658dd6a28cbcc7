#include "ReportWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <memory>

#include "DocumentExport.h"
#include "ReportDate.h"
#include "ReportStyles.h"
#include "engine/GridRows.h"
#include "engine/ResultText.h"
#include "widgets/Fonts.h"
#include "widgets/GlowButton.h"
#include "widgets/ScreenFit.h"
#include "widgets/QtColour.h"

namespace quorvane {

namespace rs = report_styles;

namespace {

constexpr Colour kPaleBlue = 16772842;
constexpr Colour kPaleYellow = 14155775;
constexpr Colour kBand = 16774124;

bool DefaultPrintDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

// The summary table's rows: the result rows of coefficientGrid, then those of decisionGrid.
const GridRowInfo& SummaryRow(int tableRow) { return kGridRows[static_cast<std::size_t>(tableRow - 1)]; }

// A count is shown as typed. One typed with absurdly many characters (a
// paste of thousands of digits) is shortened in the middle: laying out one
// unbreakable word of that size in a table cell takes the text layout
// seconds per ten thousand characters.
constexpr qsizetype kLongestShownEntry = 40;

QString ShownEntry(const QString& text) {
    if (text.size() <= kLongestShownEntry) return text;
    constexpr qsizetype keep = (kLongestShownEntry - 1) / 2;
    return text.left(keep) + QChar(0x2026) + text.right(keep);
}

// Empties a cell and writes one paragraph into it.
void WriteCell(QTextTable* table, int row, int column, const QString& text, rs::TextStyle textStyle) {
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setBlockFormat(rs::ParagraphFormat(rs::ParagraphStyle::Centered, textStyle));
    // (No block character format here: in a table cell that format is the
    // cell's own, with its borders and background.)
    cursor.insertText(text, rs::TextFormat(textStyle));
}

void SetCellBackground(QTextTable* table, int row, int column, Colour colour) {
    QTextTableCell cell = table->cellAt(row, column);
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    f.setBackground(ToQColor(colour));
    cell.setFormat(f);
}

}  // namespace

ReportWindow::ReportWindow(const ReportSource* source, QWidget* parent)
    : QDialog(parent),
      source_(source),
      clock_([] { return QDateTime::currentDateTime(); }),
      printDialog_(DefaultPrintDialog),
      printJob_(PrintDocument) {
    setWindowTitle(QStringLiteral("Quorvane " QUORVANE_VERSION ": Summary Report"));
    // The designed surface, in a scroll area that scrolls only on a screen
    // too small for it: smaller would hide Print and copy.
    auto* design = new QWidget;
    design->setFixedSize(kDesignSize);
    ScrollingContent(this, design, false);
    resize(kDesignSize);
    setMinimumSize(kDesignSize);
    setModal(true);
    setFont(WindowFont(QStringLiteral("Tahoma"), 11));

    // The buttons stand above the document, never over its text.
    reportView = new ReportView(design);
    reportView->setGeometry(8, 36, 815, 610);
    reportView->setReadOnly(true);
    // Selectable with the mouse; no caret (a read-only report has nothing to
    // type at), whatever the scale. The keys still scroll it.
    reportView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reportView->setAccessibleName(QStringLiteral("Summary report"));
    reportView->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette p = reportView->palette();
    p.setColor(QPalette::Base, Qt::white);
    reportView->setPalette(p);

    const QFont buttonFont = WindowFont(QStringLiteral("Calibri"), 13, true);
    printButton = new GlowButton(QStringLiteral("Print"), GlowFace::Silver, design);
    printButton->setGeometry(755, 6, 68, 25);
    copyButton = new GlowButton(QStringLiteral("copy to clipboard"), GlowFace::Silver, design);
    copyButton->setGeometry(604, 6, 145, 25);
    for (QPushButton* b : {printButton, copyButton}) {
        b->setFont(buttonFont);
        b->setFocusPolicy(Qt::StrongFocus);
        b->raise();
    }
    setTabOrder(reportView, printButton);
    setTabOrder(printButton, copyButton);
    printButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    printButton->setToolTip(QStringLiteral("Print the report (Ctrl+P)"));
    copyButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copyButton->setToolTip(QStringLiteral("Copy the whole report to the clipboard (Ctrl+C)"));
    for (QPushButton* b : {printButton, copyButton}) {
        b->setAccessibleName(b->text());
        b->setAccessibleDescription(b->toolTip());
    }

    noticeBox = new NoticeBox(this);

    connect(printButton, &QPushButton::clicked, this, &ReportWindow::PrintClick);
    connect(copyButton, &QPushButton::clicked, this, &ReportWindow::CopyClick);
}

void ReportWindow::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        // Centred on the screen, scrolling where the design does not fit.
        if (const QScreen* screen = this->screen()) {
            const QRect area = UsableArea(*screen);
            // Framed as the main window is.
            QSize frame = FrameOf(*this);
            if (frame == QSize(0, 0) && parentWidget()) frame = FrameOf(*parentWidget()->window());
            FitToScreen(this, kDesignSize, area, frame);
            const QSize outer = frame + size();
            move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
        }
    }
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

// ---------------------------------------------------------------------------
// The document

void ReportWindow::AppendParagraph(const QString& text, report_styles::TextStyle textStyle,
                                   report_styles::ParagraphStyle paragraphStyle) {
    QTextCursor cursor(building_);
    cursor.movePosition(QTextCursor::End);
    if (freshBlock_) {
        cursor.setBlockFormat(rs::ParagraphFormat(paragraphStyle, textStyle));
    } else {
        cursor.insertBlock(rs::ParagraphFormat(paragraphStyle, textStyle));
    }
    cursor.setBlockCharFormat(rs::TextFormat(textStyle));
    cursor.insertText(text, rs::TextFormat(textStyle));
    freshBlock_ = false;
}

// A table with the report's frame: white, in a black 1-pixel frame, with
// single silver lines along the top and left of every cell.
QTextTable* ReportWindow::AppendTable(int rows, int columns, const QList<int>& widths) {
    QTextTableFormat format;
    format.setBackground(Qt::white);
    format.setBorderCollapse(true);
    format.setBorder(1);
    format.setBorderBrush(Qt::black);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(1);
    format.setPadding(0);
    format.setAlignment(Qt::AlignLeft);
    QList<QTextLength> constraints;
    for (int w : widths) constraints << QTextLength(QTextLength::FixedLength, w);
    format.setColumnWidthConstraints(constraints);
    format.setProperty(rs::kItemNameProperty, QStringLiteral("cell 1"));
    format.setHeaderRowCount(1);  // repeated at the top of a page the table continues on

    QTextCursor cursor(building_);
    cursor.movePosition(QTextCursor::End);
    QTextTable* table = cursor.insertTable(rows, columns, format);

    const QBrush silver(ToQColor(colours::Silver));
    const QBrush black(Qt::black);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat f = cell.format().toTableCellFormat();
            f.setTopBorder(1);
            f.setTopBorderBrush(r == 0 ? black : silver);
            f.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setLeftBorder(1);
            f.setLeftBorderBrush(c == 0 ? black : silver);
            f.setLeftBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setBottomBorder(r == rows - 1 ? 1 : 0);
            f.setBottomBorderBrush(black);
            f.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            f.setRightBorder(c == columns - 1 ? 1 : 0);
            f.setRightBorderBrush(black);
            f.setRightBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            cell.setFormat(f);
        }
    }
    // The paragraph after a table is the document's next free one.
    freshBlock_ = true;
    return table;
}

void ReportWindow::FormActivate() {
    // A new document each time: emptying one the view has laid out costs a
    // relayout per removed table row (half a second for this report), and a
    // document built before the view sees it is laid out once.
    auto* doc = new QTextDocument(reportView);
    doc->setDocumentMargin(5);
    doc->setUndoRedoEnabled(false);
    building_ = doc;
    ReportTable = nullptr;
    freshBlock_ = true;

    AppendParagraph(ReportDateText(clock_(), locale_), rs::TextStyle::Date, rs::ParagraphStyle::Left);
    AppendParagraph(QStringLiteral(" "), rs::TextStyle::Body, rs::ParagraphStyle::Left);
    AppendParagraph(QStringLiteral("Quorvane " QUORVANE_VERSION " Results Report"), rs::TextStyle::Title, rs::ParagraphStyle::Centered);
    AppendParagraph(QStringLiteral(" "), rs::TextStyle::Body, rs::ParagraphStyle::Left);
    AppendParagraph(QStringLiteral("Observed Frequencies"), rs::TextStyle::TableHeading, rs::ParagraphStyle::Left);
    ResultsTable();
    FillFrequencyTable(false);
    AppendParagraph(QStringLiteral(" "), rs::TextStyle::Body, rs::ParagraphStyle::Left);
    AppendParagraph(QStringLiteral("Expected Frequencies"), rs::TextStyle::Probability, rs::ParagraphStyle::Left);
    ResultsTable();
    FillFrequencyTable(true);
    AppendParagraph(QStringLiteral(" "), rs::TextStyle::Body, rs::ParagraphStyle::Left);
    AppendParagraph(QStringLiteral("Summary Results"), rs::TextStyle::TableHeading, rs::ParagraphStyle::Left);
    ResultsTable1();
    if (const IntervalSection* section = source_->Intervals()) {
        AppendParagraph(QStringLiteral(" "), rs::TextStyle::Body, rs::ParagraphStyle::Left);
        AppendParagraph(QStringLiteral("Interval Estimates and Exact Tests (%1% confidence)")
                            .arg(QString::fromStdString(LevelText(section->levelTenths))),
                        rs::TextStyle::TableHeading, rs::ParagraphStyle::Left);
        // Printed, the section starts a page of its own rather than leave its
        // heading alone at the foot of the first.
        QTextCursor heading(building_);
        heading.movePosition(QTextCursor::End);
        QTextBlockFormat breakBefore = heading.blockFormat();
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        heading.setBlockFormat(breakBefore);
        const std::string stopped = source_->StoppedNote();
        if (!stopped.empty()) AppendParagraph(QString::fromStdString(stopped), rs::TextStyle::Body, rs::ParagraphStyle::Left);
        IntervalTable(*section);
        const std::string prevalence = PrevalenceLine(*section);
        if (!prevalence.empty()) AppendParagraph(QString::fromStdString(prevalence), rs::TextStyle::Body, rs::ParagraphStyle::Left);
    }
    ReportTable = nullptr;
    building_ = nullptr;

    // The view deletes a document it made itself; one of ours goes here.
    QTextDocument* previous = reportView->document()->parent() == reportView ? reportView->document() : nullptr;
    reportView->setDocument(doc);
    delete previous;
    reportView->setCursorWidth(0);  // (a setting of the document's layout) a read-only report shows no caret
    reportView->moveCursor(QTextCursor::Start);
}

void ReportWindow::ResultsTable() {
    ReportTable = AppendTable(4, 4, {155, 155, 155, 155});
    for (auto [r, c] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{0, 1}, std::pair{0, 2}}) {
        SetCellBackground(ReportTable, r, c, kPaleBlue);
    }
    const QString yes = QStringLiteral("Yes/Agree/Success");
    const QString no = QStringLiteral("No/Disagree/Fail");
    const QString totals = QStringLiteral("Totals");
    WriteCell(ReportTable, 1, 0, yes, rs::TextStyle::TableHeading);
    WriteCell(ReportTable, 2, 0, no, rs::TextStyle::TableHeading);
    WriteCell(ReportTable, 0, 1, yes, rs::TextStyle::TableHeading);
    WriteCell(ReportTable, 0, 2, no, rs::TextStyle::TableHeading);
    WriteCell(ReportTable, 3, 0, totals, rs::TextStyle::Total);
    WriteCell(ReportTable, 0, 3, totals, rs::TextStyle::Total);
}

void ReportWindow::FillFrequencyTable(bool expected) {
    // (row, column, observed source and style, expected source and style)
    struct Fill {
        int row, column;
        Entry observed;
        rs::TextStyle observedStyle;
        Entry expected;
        rs::TextStyle expectedStyle;
    };
    static const Fill kFills[] = {
        {1, 1, Entry::CountA, rs::TextStyle::Body, Entry::ExpectedA, rs::TextStyle::Probability},
        {1, 2, Entry::CountB, rs::TextStyle::Body, Entry::ExpectedB, rs::TextStyle::Probability},
        {2, 1, Entry::CountC, rs::TextStyle::Body, Entry::ExpectedC, rs::TextStyle::Probability},
        {2, 2, Entry::CountD, rs::TextStyle::Body, Entry::ExpectedD, rs::TextStyle::Probability},
        {3, 1, Entry::MarginAC, rs::TextStyle::Total, Entry::MarginAC, rs::TextStyle::Subheading},
        {3, 2, Entry::MarginBD, rs::TextStyle::Total, Entry::MarginBD, rs::TextStyle::Subheading},
        {1, 3, Entry::MarginAB, rs::TextStyle::Total, Entry::MarginAB, rs::TextStyle::Subheading},
        {2, 3, Entry::MarginCD, rs::TextStyle::Total, Entry::MarginCD, rs::TextStyle::Subheading},
        {3, 3, Entry::TotalN, rs::TextStyle::TableHeading, Entry::TotalN, rs::TextStyle::TableHeading},
    };
    for (const Fill& f : kFills) {
        const Entry source = expected ? f.expected : f.observed;
        WriteCell(ReportTable, f.row, f.column, ShownEntry(QString::fromStdString(source_->EntryText(source))),
                  expected ? f.expectedStyle : f.observedStyle);
    }
}

void ReportWindow::ResultsTable1() {
    ReportTable = AppendTable(kGridRowCount + 1, 3, {375, 120, 120});
    WriteCell(ReportTable, 0, 0, QStringLiteral("Coefficient"), rs::TextStyle::TableHeading);
    WriteCell(ReportTable, 0, 1, QStringLiteral("Value"), rs::TextStyle::TableHeading);
    WriteCell(ReportTable, 0, 2, QStringLiteral("Probability"), rs::TextStyle::TableHeading);
    for (int c = 0; c < 3; ++c) SetCellBackground(ReportTable, 0, c, kPaleYellow);

    const TableStats& stats = source_->Stats();
    const auto text = [this](Grid grid, int column, int row) {
        return QString::fromStdString(source_->CellText(grid, column, row));
    };
    // The probability column holds the coefficient grid's first block, down
    // to its first blank row.
    std::size_t firstBlock = 0;
    while (firstBlock < kGridRows.size() && kGridRows[firstBlock].grid == Grid::Coefficients &&
           (firstBlock == 0 || kGridRows[firstBlock].before.label == nullptr)) {
        ++firstBlock;
    }
    for (int tableRow = 1; tableRow <= static_cast<int>(kGridRowCount); ++tableRow) {
        const std::size_t index = static_cast<std::size_t>(tableRow - 1);
        const GridRowInfo& source = SummaryRow(tableRow);
        WriteCell(ReportTable, tableRow, 0, text(source.grid, 0, source.row), rs::TextStyle::RowLabel);
        // Crimson when the record holds a negative value for the row's
        // statistic, whatever the cell shows (a word, or a value rounded to zero).
        const bool red = source.redWhenNegative && stats.Kept(index) < 0;
        WriteCell(ReportTable, tableRow, 1, text(source.grid, 1, source.row),
                  red ? rs::TextStyle::Negative : rs::TextStyle::Body);
        if (index < firstBlock) {
            WriteCell(ReportTable, tableRow, 2, text(source.grid, 2, source.row), rs::TextStyle::Probability);
        }
        if (source.banded) {
            for (int c = 0; c < 3; ++c) SetCellBackground(ReportTable, tableRow, c, kBand);
        }
    }
}

// The interval section: its rows under a header stating the level, in the
// frame of the other tables; numbers below zero in red, p-values in blue,
// every other group on a band.
void ReportWindow::IntervalTable(const IntervalSection& section) {
    // Within the printable width of A4 and Letter with the print margins (and
    // the RTF copy's text area, 642 pixels): a long method wraps in its cell.
    ReportTable = AppendTable(kIntervalRowCount + 1, 5, {215, 75, 75, 75, 175});
    const QString level = QString::fromStdString(LevelText(section.levelTenths)) + QLatin1Char('%');
    const QString headers[] = {QStringLiteral("Statistic"), QStringLiteral("Estimate"), QStringLiteral("Lower ") + level,
                               QStringLiteral("Upper ") + level, QStringLiteral("Method")};
    for (int c = 0; c < 5; ++c) {
        WriteCell(ReportTable, 0, c, headers[c], rs::TextStyle::TableHeading);
        SetCellBackground(ReportTable, 0, c, kPaleYellow);
    }
    for (int r = 0; r < kIntervalRowCount; ++r) {
        const IntervalRowInfo& info = kIntervalRows[static_cast<std::size_t>(r)];
        const IntervalRow& row = section.rows[static_cast<std::size_t>(r)];
        const int tableRow = r + 1;
        WriteCell(ReportTable, tableRow, 0, QString::fromLatin1(info.label), rs::TextStyle::RowLabel);
        const double values[] = {row.estimate, row.lower, row.upper};
        for (int c = 0; c < 3; ++c) {
            const double value = values[c];
            const bool number = std::isfinite(value);
            const rs::TextStyle style = !number                              ? rs::TextStyle::Body
                              : info.kind == IntervalKind::PValue ? rs::TextStyle::Probability
                              : value < 0                         ? rs::TextStyle::Negative
                                                                  : rs::TextStyle::Body;
            WriteCell(ReportTable, tableRow, c + 1, QString::fromStdString(IntervalText(info, value, c > 0).String()),
                      style);
        }
        WriteCell(ReportTable, tableRow, 4, QString::fromStdString(MethodText(info, row.note)), rs::TextStyle::Body);
        if (info.group % 2 == 1) {
            for (int c = 0; c < 5; ++c) SetCellBackground(ReportTable, tableRow, c, kBand);
        }
    }
}

// ---------------------------------------------------------------------------
// Printing and copying

namespace {

// Where the text of a table cell ends, as laid out: a line the layout moved
// to the next page counts where it was put, not where its cell began.
qreal CellTextBottom(const QTextTableCell& cell, QAbstractTextDocumentLayout* layout) {
    qreal bottom = 0;
    QTextBlock block = cell.firstCursorPosition().block();
    const int end = cell.lastCursorPosition().position();
    for (; block.isValid() && block.position() <= end; block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout* text = block.layout();
        const qreal lines = text && text->lineCount() > 0 ? text->boundingRect().bottom() : rect.height();
        bottom = std::max(bottom, rect.top() + lines);
    }
    return bottom;
}

// The bottom edge of the last row of `table` whose text lies wholly above
// `y`, or a negative value when no row does.
qreal LastRowBottomAbove(QTextTable* table, QAbstractTextDocumentLayout* layout, qreal y) {
    const qreal padding = table->format().cellPadding();
    const qreal border = table->format().border();
    const auto rowTop = [&](int r) {
        return layout->blockBoundingRect(table->cellAt(r, 0).firstCursorPosition().block()).top() -
               padding - border;
    };
    qreal bottom = -1;
    for (int r = 0; r < table->rows(); ++r) {
        qreal textBottom = 0;
        for (int c = 0; c < table->columns(); ++c) {
            textBottom = std::max(textBottom, CellTextBottom(table->cellAt(r, c), layout));
        }
        if (textBottom + padding > y) break;
        // A row ends where the next begins (its top border is the line
        // between them).
        bottom = r + 1 < table->rows() ? std::min(rowTop(r + 1), y - border) : textBottom + padding;
    }
    return bottom;
}

}  // namespace

void PaintDocumentPage(QTextDocument& document, QPainter& painter, int page) {
    const QSizeF size = document.pageSize();
    const QRectF view(0, page * size.height(), size.width(), size.height());
    painter.save();
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->draw(&painter, context);

    // A table that continues on the next page gets its frame closed under
    // the last row this page shows (the next page repeats its header row).
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto* table = qobject_cast<QTextTable*>(it.currentFrame());
        if (!table) continue;
        const QRectF frame = layout->frameBoundingRect(table);
        if (frame.top() >= view.bottom() || frame.bottom() <= view.bottom()) continue;
        const qreal y = LastRowBottomAbove(table, layout, view.bottom());
        if (y <= view.top()) continue;
        const qreal border = table->format().border();
        // Below it the page shows nothing of the table (the layout may have
        // begun the next row's cell backgrounds there).
        // (Nothing stands beside a report table, so the fill may start at the
        // page's left edge, which also takes the frame's side lines.)
        painter.fillRect(QRectF(view.left(), y + border, frame.right() + 2 * border - view.left(),
                                view.bottom() - y - border),
                         Qt::white);
        painter.setPen(QPen(Qt::black, border, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(frame.left(), y + border / 2), QPointF(frame.right(), y + border / 2));
    }
    painter.restore();
}

void PrintDocument(const QTextDocument& document, QPrinter& printer) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    // The page in the document's own (screen) pixels, so that only the
    // printer's margins apply; painting scales it to the printer.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    copy->setPageSize(printer.pageLayout().paintRect(QPageLayout::Inch).size() * dpi);

    QPainter painter(&printer);
    if (!painter.isActive()) return;
    painter.scale(printer.logicalDpiX() / dpi, printer.logicalDpiY() / dpi);
    const int pages = copy->pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0) printer.newPage();
        PaintDocumentPage(*copy, painter, page);
    }
}

void ReportWindow::PrintClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Report print"));
    printer.setPageMargins(QMarginsF(20, 10, 20, 10), QPageLayout::Millimeter);
    if (!printDialog_ || !printDialog_(printer, this)) return;
    printer.setCopyCount(1);  // one copy, whatever the dialog said
    printer.setCollateCopies(true);
    if (printJob_) printJob_(*reportView->document(), printer);
}

void ReportWindow::CopyClick() {
    // The whole document is copied, whatever the user had selected; the view
    // stays where it was and ends with nothing selected.
    const QTextDocument& doc = *reportView->document();
    auto* mime = new QMimeData;
    const QByteArray rtf = DocumentRtf(doc);
    mime->setData(QStringLiteral("text/rtf"), rtf);
    mime->setData(QStringLiteral("application/rtf"), rtf);
    mime->setHtml(DocumentHtml(doc));
    mime->setText(DocumentPlainText(doc));
    QGuiApplication::clipboard()->setMimeData(mime);

    noticeBox->Show(QStringLiteral("   report placed in the clipboard   "));

    QTextCursor cursor = reportView->textCursor();
    cursor.clearSelection();
    reportView->setTextCursor(cursor);
}

}  // namespace quorvane
