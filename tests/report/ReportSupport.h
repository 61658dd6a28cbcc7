#pragma once

// Reading the report document back: its top-level items, table cells with
// their text and style numbers.

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <variant>
#include <vector>

#include "GuiTestSupport.h"
#include "app/Application.h"
#include "report/ReportStyles.h"

namespace quorvane::testing {

// A paragraph as it reads and looks: its text, the style numbers it
// carries, and the font and colours its text is actually drawn with (those
// of its first fragment, or of the block when it is empty).
struct Paragraph {
    QString text;
    int textStyle = -1;
    int paragraphStyle = -1;
    QColor colour;      // text colour
    QColor background;  // text background; invalid when none
    QString family;
    double points = 0;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment;
};

inline Paragraph ReadParagraph(const QTextBlock& block) {
    QTextCharFormat format = block.charFormat();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        format = it.fragment().charFormat();
        break;
    }
    Paragraph p;
    p.text = block.text();
    p.textStyle = report_styles::TextStyleOf(format);
    p.paragraphStyle = report_styles::ParagraphStyleOf(block.blockFormat());
    p.colour = format.foreground().color();
    if (format.background().style() != Qt::NoBrush) p.background = format.background().color();
    const QStringList families = format.fontFamilies().toStringList();
    p.family = families.isEmpty() ? QString() : families.first();
    p.points = format.fontPointSize();
    p.bold = format.fontWeight() >= QFont::Bold;
    p.italic = format.fontItalic();
    p.alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    return p;
}

using Item = std::variant<Paragraph, QTextTable*>;

inline std::vector<Item> TopLevelItems(const QTextDocument& doc) {
    std::vector<Item> items;
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            items.emplace_back(table);
        } else if (it.currentBlock().isValid()) {
            items.emplace_back(ReadParagraph(it.currentBlock()));
        }
    }
    return items;
}

inline std::vector<QTextTable*> Tables(const QTextDocument& doc) {
    std::vector<QTextTable*> out;
    for (const Item& i : TopLevelItems(doc)) {
        if (auto* t = std::get_if<QTextTable*>(&i)) out.push_back(*t);
    }
    return out;
}

// The single paragraph of a cell (the test fails if there are more).
inline Paragraph CellParagraph(QTextTable* table, int row, int column) {
    const QTextTableCell cell = table->cellAt(row, column);
    const QTextBlock first = cell.firstCursorPosition().block();
    EXPECT_EQ(first, cell.lastCursorPosition().block())
        << "cell (" << row << ", " << column << ") holds more than one paragraph";
    return ReadParagraph(first);
}

inline QColor CellBackground(QTextTable* table, int row, int column) {
    const QBrush b = table->cellAt(row, column).format().background();
    return b.style() == Qt::NoBrush ? QColor() : b.color();
}

// The application's windows after computing a table, ready for a report.
struct ReportFixture {
    AppWindows w;

    explicit ReportFixture(const char* a = "10", const char* b = "5", const char* c = "3",
                           const char* d = "12") {
        w.reportWindow.SetClock([] { return QDateTime(QDate(2021, 3, 5), QTime(21, 5)); });
        w.reportWindow.SetLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        Compute(a, b, c, d);
    }

    void Compute(const char* a, const char* b, const char* c, const char* d) {
        w.mainWindow.countA->setText(a);
        w.mainWindow.countB->setText(b);
        w.mainWindow.countC->setText(c);
        w.mainWindow.countD->setText(d);
        w.mainWindow.ComputeClick();
    }

    const QTextDocument& Build() {
        w.reportWindow.FormActivate();
        return *w.reportWindow.Document();
    }
};

}  // namespace quorvane::testing
