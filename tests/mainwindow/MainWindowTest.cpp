// The main window through its real widgets: layout, start state, a Compute,
// the warning dialog, the error box, Help, the report command and the
// keyboard.

#include <QAccessible>
#include <QComboBox>
#include <QGuiApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <memory>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include "GuiTestSupport.h"
#include "app/Application.h"
#include "app/ErrorBox.h"
#include "mainwindow/GridAccessible.h"
#include "mainwindow/IntervalWindow.h"
#include "mainwindow/ResultGrid.h"
#include "mainwindow/WrapLabel.h"
#include "widgets/Fonts.h"
#include "widgets/ScreenFit.h"

namespace quorvane::testing {
namespace {

struct ControlCase {
    const char* name;
    QRect geometry;
    const char* text;  // caption or text; nullptr when not checked
};

QWidget* Find(MainWindow& f, const char* name) {
    const std::pair<const char*, QWidget*> all[] = {
        {"designPanel", f.designPanel},   {"tablePanel", f.tablePanel},   {"countA", f.countA},     {"countB", f.countB},
        {"countC", f.countC},     {"countD", f.countD},     {"variable1Caption", f.variable1Caption},   {"cellALetter", f.cellALetter},
        {"cellBLetter", f.cellBLetter},   {"cellCLetter", f.cellCLetter},   {"cellDLetter", f.cellDLetter},   {"rowYesCaption", f.rowYesCaption},
        {"rowNoCaption", f.rowNoCaption},   {"variable2Caption", f.variable2Caption}, {"rowPresentCaption", f.rowPresentCaption}, {"rowAbsentCaption", f.rowAbsentCaption},
        {"columnCode1", f.columnCode1}, {"columnCode0", f.columnCode0}, {"rowCode1", f.rowCode1}, {"rowCode0", f.rowCode0},
        {"columnYesCaption", f.columnYesCaption}, {"columnPresentCaption", f.columnPresentCaption}, {"columnNoCaption", f.columnNoCaption}, {"columnAbsentCaption", f.columnAbsentCaption},
        {"truePositiveCaption", f.truePositiveCaption}, {"trueNegativeCaption", f.trueNegativeCaption}, {"falsePositiveCaption", f.falsePositiveCaption}, {"falseNegativeCaption", f.falseNegativeCaption},
        {"marginAC", f.marginAC},   {"marginBD", f.marginBD},   {"marginAB", f.marginAB},   {"marginCD", f.marginCD},
        {"totalN", f.totalN},   {"totalNCaption", f.totalNCaption}, {"expectedA", f.expectedA},   {"expectedB", f.expectedB},
        {"expectedC", f.expectedC},   {"expectedD", f.expectedD},   {"marginalsCaption", f.marginalsCaption},   {"instruction", f.instruction},
        {"expectedLeftCaption", f.expectedLeftCaption}, {"expectedRightCaption", f.expectedRightCaption},   {"Compute", f.Compute}, {"Help", f.Help},
        {"zeroCellWarning", f.zeroCellWarning}, {"expectedLowWarning", f.expectedLowWarning}, {"Report", f.Report}};
    for (const auto& [n, w] : all) {
        if (std::string(n) == name) return w;
    }
    return nullptr;
}

QString PlainText(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return {};
}

TEST(MainWindow, ControlsStandWhereTheDesignPutsThem) {
    const ControlCase cases[] = {
        {"designPanel", {0, 0, 985, 655}, nullptr},
        {"tablePanel", {2, 3, 983, 257}, nullptr},
        {"variable1Caption", {285, 14, 270, 19}, " VARIABLE 1 (Actual/Disease/Outcome) "},
        {"columnCode1", {310, 39, 12, 24}, "1"},
        {"columnCode0", {521, 38, 12, 24}, "0"},
        {"columnYesCaption", {285, 62, 62, 18}, "Yes/Agree"},
        {"columnPresentCaption", {267, 79, 101, 18}, "Present/Success"},
        {"columnNoCaption", {494, 62, 78, 18}, "No/Disagree"},
        {"columnAbsentCaption", {495, 79, 72, 18}, "Absent/Fail"},
        {"expectedLeftCaption", {387, 61, 80, 36}, " Expected Frequencies "},
        {"expectedRightCaption", {596, 61, 80, 36}, "Expected Frequencies"},
        {"marginalsCaption", {709, 74, 76, 18}, "MARGINALS"},
        {"variable2Caption", {40, 97, 82, 76}, "VARIABLE 2 (Predicted/ Factor/ Treatment)"},
        {"rowCode1", {146, 96, 12, 24}, "1"},
        {"rowCode0", {146, 154, 12, 24}, "0"},
        {"rowYesCaption", {206, 94, 62, 18}, "Yes/Agree"},
        {"rowPresentCaption", {167, 110, 101, 18}, "Present/Success"},
        {"rowNoCaption", {190, 152, 78, 18}, "No/Disagree"},
        {"rowAbsentCaption", {196, 169, 72, 18}, "Absent/Fail"},
        {"cellALetter", {355, 99, 15, 24}, "A"},
        {"cellBLetter", {567, 99, 15, 24}, "B"},
        {"cellCLetter", {354, 156, 15, 24}, "C"},
        {"cellDLetter", {569, 156, 15, 24}, "D"},
        {"truePositiveCaption", {273, 128, 104, 18}, "True Positive (TP)"},
        {"falsePositiveCaption", {490, 128, 109, 18}, "False Positive (FP)"},
        {"falseNegativeCaption", {273, 185, 119, 18}, "False Negative (FN)"},
        {"trueNegativeCaption", {489, 185, 114, 18}, "True Negative (TN)"},
        {"instruction", {809, 94, 142, 72},
         " Enter the Observed Frequencies into the white cells, then press the COMPUTE button "},
        {"totalNCaption", {791, 213, 51, 18}, "TOTAL N"},
        {"zeroCellWarning", {355, 213, 50, 18}, " Cell = 0 "},
        {"expectedLowWarning", {9, 204, 239, 37}, "WARNING! One or more cells have expected frequencies < 3"},
        {"countA", {275, 99, 75, 27}, ""},
        {"countB", {490, 99, 75, 27}, ""},
        {"countC", {275, 156, 75, 27}, ""},
        {"countD", {490, 156, 75, 27}, ""},
        {"marginAC", {275, 210, 75, 26}, ""},
        {"marginBD", {491, 210, 75, 26}, ""},
        {"marginAB", {710, 97, 75, 26}, ""},
        {"marginCD", {710, 154, 75, 26}, ""},
        {"totalN", {702, 210, 83, 26}, ""},
        {"expectedA", {387, 99, 88, 26}, ""},
        {"expectedB", {595, 99, 88, 26}, ""},
        {"expectedC", {387, 156, 88, 26}, ""},
        {"expectedD", {596, 154, 88, 26}, ""},
        {"Compute", {880, 9, 90, 24}, "Compute"},
        {"Help", {902, 217, 68, 24}, "Help"},
        {"Report", {730, 9, 144, 24}, "Generate a Report"},
    };
    MainWindow form;
    EXPECT_EQ(form.windowTitle(),
              "Quorvane " QUORVANE_VERSION " \u2014 Dichotomous Relationships and Decision Table Statistics");
    EXPECT_EQ(form.size(), QSize(984, 656));
    for (const ControlCase& c : cases) {
        QWidget* w = Find(form, c.name);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
        if (c.text) {
            EXPECT_EQ(PlainText(w), QString::fromUtf8(c.text)) << c.name;
        }
    }
}

TEST(MainWindow, StartsWithEmptyEntriesAndOnlyTheInstructionShown) {
    MainWindow form;
    for (Entry e : {Entry::CountA, Entry::CountB, Entry::CountC, Entry::CountD, Entry::MarginAC, Entry::MarginBD,
                   Entry::MarginAB, Entry::MarginCD, Entry::TotalN, Entry::ExpectedA, Entry::ExpectedB,
                   Entry::ExpectedC, Entry::ExpectedD}) {
        QLineEdit* edit = form.EntryControl(e);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(edit->isReadOnly(), static_cast<int>(e) > 4);
        EXPECT_EQ(edit->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        EXPECT_EQ(edit->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "read-only boxes take focus too";
    }
    EXPECT_FALSE(form.instruction->isHidden());
    EXPECT_TRUE(form.zeroCellWarning->isHidden());
    EXPECT_TRUE(form.expectedLowWarning->isHidden());
    EXPECT_FALSE(form.Report->isEnabled());
    EXPECT_TRUE(form.Compute->isEnabled());
    EXPECT_TRUE(form.Help->isEnabled());
    for (QPushButton* b : {form.Compute, form.Help, form.Report, form.Intervals}) {
        EXPECT_EQ(b->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << "every button is reached by Tab";
    }
    EXPECT_EQ(form.Stats().LrInvalid, 0);
    EXPECT_EQ(form.StartDir(), QDir::toNativeSeparators(QDir::currentPath()));
    EXPECT_TRUE(form.HelpPath().isEmpty());
}

void TypeCounts(MainWindow& form, const char* a, const char* b, const char* c, const char* d) {
    QLineEdit* edits[] = {form.countA, form.countB, form.countC, form.countD};
    const char* texts[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        edits[i]->clear();
        QTest::keyClicks(edits[i], texts[i]);
    }
}

TEST(MainWindow, ComputeFillsEntriesCellsAndColours) {
    AppWindows w;
    w.ShowMain();
    // Unequal margins, so that a swapped margin or expected frequency shows.
    TypeCounts(w.mainWindow, "10", "5", "3", "20");
    QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
    MainWindow& f = w.mainWindow;
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {f.marginAC, "13"},        {f.marginBD, "25"},        {f.marginAB, "15"},        {f.marginCD, "23"},
        {f.totalN, "38"},        {f.expectedA, "   5.1316"}, {f.expectedB, "   9.8684"}, {f.expectedC, "   7.8684"},
        {f.expectedD, "  15.1316"}};
    for (const auto& [box, text] : boxes) EXPECT_EQ(box->text(), text);
    GridModel* m1 = f.coefficientGrid->Model();
    GridModel* m2 = f.decisionGrid->Model();
    EXPECT_EQ(m1->CellText(1, 1), "  11.5991");
    EXPECT_EQ(m1->CellText(1, 3), "  0.5525");
    EXPECT_EQ(m1->CellText(2, 1), "0.0006598");
    EXPECT_EQ(m1->CellText(1, 15), " 25.62%");
    EXPECT_EQ(m2->CellText(1, 1), "0.7692");
    EXPECT_EQ(m2->CellText(1, 17), "  5.1111");
    EXPECT_EQ(m1->CellFontColour(2, 1), QColor(0, 0, 255));
    EXPECT_EQ(m1->CellFontColour(1, 3), QColor(0, 0, 0));
    EXPECT_FALSE(m1->CellFontColour(1, 1).isValid()) << "the Pearson chi-square is never coloured";
    EXPECT_TRUE(f.instruction->isHidden());
    EXPECT_TRUE(f.zeroCellWarning->isHidden());
    EXPECT_TRUE(f.Report->isEnabled());
    // The view shows the model's colour: warning red is crimson on screen.
    TypeCounts(f, "2", "8", "8", "2");
    QTest::mouseClick(f.Compute, Qt::LeftButton);
    EXPECT_EQ(m1->data(m1->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(0xF7, 0x15, 0x4B));
}

// The zero-cell warning stands at its place and shows its whole caption:
// as far as the B+D box it grows to the right, and beyond that it takes two
// lines, so that the box covers none of it.
// Every caption is drawn whole in its label at the design's size: the
// fonts' metrics (the face standing for a missing design family, kerning)
// must not push a letter past the edge ("TOTAL N" lost its N unkerned).
TEST(MainWindow, EveryCaptionFitsItsLabel) {
    MainWindow form;
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label == form.zeroCellWarning) continue;  // the warning fits itself
        SCOPED_TRACE(label->text().toStdString());
        const QFontMetrics metrics(label->font());
        const QStringList lines =
            qobject_cast<WrapLabel*>(label) ? static_cast<WrapLabel*>(label)->Lines() : QStringList{label->text()};
        const int room = label->contentsRect().width();
        for (const QString& line : lines) {
            // Where the line starts as its label aligns it, and where its ink
            // (not its advance, which ends in blank bearing) begins and ends.
            const int advance = metrics.horizontalAdvance(line);
            const int start = label->alignment() & Qt::AlignHCenter ? (room - advance) / 2
                              : label->alignment() & Qt::AlignRight ? room - advance
                                                                     : 0;
            const QRect ink = metrics.tightBoundingRect(line);
            EXPECT_GE(start + ink.left(), 0) << line.toStdString();
            // (The rectangle is rounded outwards: its last column may be
            // the faint edge of a letter.)
            EXPECT_LE(start + ink.right(), room) << line.toStdString();
        }
        EXPECT_LE(lines.size() * metrics.height(), label->contentsRect().height());
    }
}

TEST(MainWindow, ZeroCellLabelShowsItsWholeCaptionFromTheSamePlace) {
    AppWindows w;
    w.ShowMain();
    const std::pair<std::array<const char*, 4>, const char*> cases[] = {
        {{"0", "5", "3", "12"}, " !! WARNING !! Cell A = 0 "},
        {{"10", "0", "3", "12"}, " !! WARNING !!  Cell B = 0 "},
        {{"10", "5", "0", "12"}, " !! WARNING !!  Cell C = 0 "},
        {{"10", "5", "3", "0"}, " !! WARNING !!  Cell D = 0 "},
        {{"10", "0", "0", "12"}, " !! WARNING !!  Cell C = 0 "}};
    for (const auto& [counts, caption] : cases) {
        TypeCounts(w.mainWindow, counts[0], counts[1], counts[2], counts[3]);
        QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
        QLabel* l = w.mainWindow.zeroCellWarning;
        SCOPED_TRACE(caption);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->text(), caption);
        EXPECT_EQ(l->pos(), QPoint(355, 213));
        EXPECT_FALSE(l->geometry().intersects(w.mainWindow.marginBD->geometry())) << "the B+D box covers none of it";
        // The whole caption fits on one line (smaller where it must): a
        // second line would hang below the panel.
        EXPECT_FALSE(l->wordWrap());
        EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text()));
        EXPECT_LE(l->geometry().bottom(), 213 + 18) << "within the entry panel, at its design height";
    }
}

// A number wider than its box is drawn whole in a smaller font; the box's
// tooltip holds it too, as does a grid cell's.
TEST(MainWindow, NumbersWiderThanTheirBoxesAreShownWhole) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
    TypeCounts(f, "1e9", "1", "1", "1e9");
    QTest::mouseClick(f.Compute, Qt::LeftButton);
    for (QLineEdit* box : {f.marginAC, f.totalN, f.expectedA}) {
        SCOPED_TRACE(box->accessibleName().toStdString());
        EXPECT_EQ(box->toolTip(), box->text().trimmed());
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->text()), box->width() - 8) << "drawn whole";
        EXPECT_LT(box->font().pixelSize(), 15) << "in a smaller font";
    }
    EXPECT_EQ(f.marginAC->text(), "1000000001");
    // A number that fits keeps the design's font.
    TypeCounts(f, "10", "5", "3", "12");
    QTest::mouseClick(f.Compute, Qt::LeftButton);
    EXPECT_EQ(f.marginAC->font().pixelSize(), 15);
    EXPECT_EQ(f.marginAC->toolTip(), "13");
    // A number narrower than its cell: the blanks that place it are the
    // layout's, not the value's.
    ASSERT_EQ(f.coefficientGrid->Model()->CellText(1, 1), "   6.6516");
    EXPECT_EQ(f.coefficientGrid->Model()->data(f.coefficientGrid->Model()->index(0, 0), Qt::ToolTipRole).toString(),
              "6.6516");

    TypeCounts(f, "1e9", "1", "1", "1e9");
    QTest::mouseClick(f.Compute, Qt::LeftButton);
    GridModel* m = f.coefficientGrid->Model();
    const QModelIndex pearson = m->index(0, 0);  // cell (1, 1)
    EXPECT_EQ(m->data(pearson, Qt::ToolTipRole).toString(), "1999999994.0000");
    // A number too wide for its column even in the smallest font widens the
    // column, taking the room from the labels: no scroll bar covers a row,
    // every row is in view and the value is whole.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.decisionGrid->Model()->CellText(1, 16), "1000000000000000000.0000") << "the odds ratio";
    ResultGrid* decisions = f.decisionGrid;
    EXPECT_FALSE(decisions->horizontalScrollBar()->isVisible());
    EXPECT_LE(decisions->GridColumnWidth(1), decisions->viewport()->width());
    EXPECT_LE(QFontMetrics(decisions->CellFont(1, 16)).horizontalAdvance(decisions->Model()->CellText(1, 16)),
              decisions->GridColumnWidth(1) - 2 * ResultGrid::kTextMargin);
    EXPECT_LT(decisions->GridColumnWidth(0), 370) << "the labels gave their room";
    EXPECT_LE(decisions->rowViewportPosition(kDecisionRows - 2) + decisions->rowHeight(kDecisionRows - 2),
              decisions->viewport()->height())
        << "the relative risk's row in view";
    // Back to a table whose numbers fit: the labels have their room again.
    TypeCounts(f, "10", "5", "3", "12");
    QTest::mouseClick(f.Compute, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(decisions->GridColumnWidth(0), 370);
    TypeCounts(f, "1e9", "1", "1", "1e9");
    QTest::mouseClick(f.Compute, Qt::LeftButton);
    // Drawn whole in its cell, in a smaller font.
    const QFont drawn = f.coefficientGrid->CellFont(1, 1);
    EXPECT_LT(drawn.pixelSize(), f.coefficientGrid->font().pixelSize());
    EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(m->CellText(1, 1)),
              f.coefficientGrid->GridColumnWidth(1) - 2 * ResultGrid::kTextMargin);
    EXPECT_FALSE(f.coefficientGrid->selectionModel()->hasSelection()) << "no cell shown as selected";
}

// On a screen too small for the design (1280 x 1024 at a scale of 1.5 is
// 853 x 682; 1024 x 768 at 1) the window opens at the screen's size and the
// design scrolls inside it, every control within reach; where it fits,
// nothing changes.
TEST(MainWindow, ScrollsItsDesignOnlyWhereTheScreenIsTooSmall) {
    const int bar = 16;
    const QSize design(984, 656);
    struct Case {
        QSize room;
        QSize size;
        bool scrolls;
    };
    const Case cases[] = {{{1280, 1024}, design, false},
                          {design, design, false},
                          {{853, 682}, {853, 656 + bar}, true},
                          {{853, 600}, {853, 600}, true},
                          {{1024, 600}, {984 + bar, 600}, true},
                          {{900, 500}, {900, 500}, true}};
    for (const Case& c : cases) {
        const Fit fit = FitDesign(design, c.room, bar);
        EXPECT_EQ(fit.size, c.size) << c.room.width() << "x" << c.room.height();
        EXPECT_EQ(fit.scrolls, c.scrolls);
        EXPECT_EQ(fit.minimum, c.scrolls ? kSmallestWindow : design);
        EXPECT_LE(fit.size.width(), c.room.width());
        EXPECT_LE(fit.size.height(), c.room.height());
    }

    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
    EXPECT_EQ(f.size(), design) << "the test screen is large enough";
    QCoreApplication::processEvents();
    auto* area = f.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    FitToScreen(&f, MainWindow::kDesignSize, QRect(0, 0, 853, 682));
    QCoreApplication::processEvents();
    EXPECT_LE(f.frameGeometry().width(), 853) << "within the screen, frame and all";
    EXPECT_GE(f.frameGeometry().width(), 840) << "as wide as the screen";
    EXPECT_LE(f.frameGeometry().height(), 682);
    EXPECT_LT(f.minimumWidth(), 853) << "it can be made smaller still";
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    // Every control can be scrolled into view: the scroll bars reach it.
    for (QWidget* control : std::initializer_list<QWidget*>{f.Compute, f.Help, f.Report, f.decisionGrid, f.countA}) {
        const QRect inDesign(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
        QScrollBar* h = area->horizontalScrollBar();
        QScrollBar* v = area->verticalScrollBar();
        h->setValue(std::max(0, inDesign.right() + 1 - area->viewport()->width()));
        v->setValue(std::max(0, inDesign.bottom() + 1 - area->viewport()->height()));
        const QRect inView(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(area->viewport()->rect().contains(inView)) << control->accessibleName().toStdString();
    }
}

// The desktop's opener is watched: one that fails (an opener without a
// browser) is reported with the page's path; one that keeps running has
// shown the page.
TEST(MainWindow, HelpSaysSoWhenTheOpenerFails) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
    f.SetHelpFallbacks({QStringLiteral(QUORVANE_BUILD_DIR)});
    f.SetHelpProgram(QStringLiteral("false"), 2000);
    {
        QString text;
        ModalAnswer answer([&](QWidget* box) {
            text = qobject_cast<QMessageBox*>(box)->text();
            ClickButton(box, "OK");
        });
        f.HelpClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.Handled(); }, 5000));
        EXPECT_TRUE(text.contains("could not be opened")) << text.toStdString();
        EXPECT_TRUE(text.contains("HTML/index.html")) << text.toStdString();
    }
    // An opener still running when the watch ends: no message.
    QTemporaryDir dir;
    const QString slow = dir.filePath("slow-opener");
    QFile script(slow);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep 3\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    f.SetHelpProgram(slow, 300);
    f.HelpClick();
    QTest::qWait(1000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// What a message box showed, read just before the test answered it.
struct BoxSeen {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Answers the next message box with `button`, remembering what it showed.
std::function<void(QWidget*)> ReadAndClick(BoxSeen& seen, const QString& button) {
    return [&seen, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
        ClickButton(modal, button);
    };
}

TEST(MainWindow, WarningOkReturnsToTheEntryWithItsTextSelected) {
    AppWindows w;
    w.ShowMain();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.mainWindow));
    TypeCounts(w.mainWindow, "5", "-2", "3", "4");
    BoxSeen seen;
    ModalAnswer answer(ReadAndClick(seen, "OK"));
    QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
    ASSERT_TRUE(answer.Handled());
    EXPECT_EQ(seen.caption, "Warning");
    EXPECT_EQ(seen.text, "Cell B value is < 0. This is impossible - please respecify");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, (QStringList{"OK", "&Abort"}));
    EXPECT_EQ(seen.defaultButton, "OK");
    // The window's focus is in the entry (the desktop gives the window itself
    // back its activation when the box closes).
    EXPECT_EQ(w.mainWindow.focusWidget(), w.mainWindow.countB);
    EXPECT_EQ(w.mainWindow.countB->selectedText(), "-2");
    EXPECT_EQ(w.mainWindow.marginBD->text(), "2") << "the margins were shown before the check";
    EXPECT_TRUE(w.mainWindow.isVisible());
}

TEST(MainWindow, EscapeOnTheWarningCountsAsOk) {
    AppWindows w;
    w.ShowMain();
    TypeCounts(w.mainWindow, "5", "2", "", "4");
    ModalAnswer answer([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
    ASSERT_TRUE(answer.Handled());
    EXPECT_TRUE(w.mainWindow.isVisible()) << "Escape is not Abort";
    EXPECT_EQ(w.mainWindow.focusWidget(), w.mainWindow.countC);
}

TEST(MainWindow, MarginsUseTheLocalesDecimalSeparator) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AppWindows w;
    QLocale::setDefault(before);
    TypeCounts(w.mainWindow, "2.5", "0.25", "3", "1.5");
    w.mainWindow.ComputeClick();
    EXPECT_EQ(w.mainWindow.marginAC->text(), "5,5");
    EXPECT_EQ(w.mainWindow.marginBD->text(), "1,75");
    EXPECT_EQ(w.mainWindow.marginAB->text(), "2,75");
    EXPECT_EQ(w.mainWindow.marginCD->text(), "4,5");
    EXPECT_EQ(w.mainWindow.totalN->text(), "7,25");
    EXPECT_EQ(w.mainWindow.expectedA->text(), "   2.0862") << "fixed-width numbers keep the full stop";
}

// A computation shows only what ends up different, once; what the warning
// stands beside is on screen while it is open.
TEST(MainWindow, ShowsOnlyWhatChangesAndTheMarginsBesideAWarning) {
    AppWindows w;
    w.ShowMain();
    TypeCounts(w.mainWindow, "10", "5", "3", "12");
    w.mainWindow.ComputeClick();
    QSignalSpy changed(w.mainWindow.coefficientGrid->Model(), &QAbstractItemModel::dataChanged);
    w.mainWindow.ComputeClick();
    EXPECT_EQ(changed.count(), 0) << "the same table again: nothing changes on screen";
    TypeCounts(w.mainWindow, "10", "5", "3", "13");
    w.mainWindow.ComputeClick();
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(w.mainWindow.coefficientGrid->Model()->CellText(1, 1), "   7.3001");

    QString marginWhileOpen;
    ModalAnswer ok([&](QWidget* box) {
        marginWhileOpen = w.mainWindow.marginAB->text();
        ClickButton(box, "OK");
    });
    TypeCounts(w.mainWindow, "4", "-2", "3", "12");
    w.mainWindow.ComputeClick();
    ASSERT_TRUE(ok.Handled());
    EXPECT_EQ(marginWhileOpen, "2") << "A+B of the refused counts is shown with the warning";
}

TEST(MainWindow, WarningAbortEndsTheApplicationWithExitCodeZero) {
    AppWindows w;
    w.ShowMain();
    ModalAnswer answer([](QWidget* modal) { ClickButton(modal, "&Abort"); });
    QTimer::singleShot(0, [&] { QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton); });
    const int code = QApplication::exec();
    EXPECT_TRUE(answer.Handled());
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(w.mainWindow.isVisible());
}

TEST(ErrorBox, AppendsAFullStopAfterLettersAndDigitsOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"Invalid floating point operation", "Invalid floating point operation."},
        {"Floating point overflow", "Floating point overflow."},
        {"Error 42", "Error 42."},
        {"Done.", "Done."},
        {"a,", "a,"},
        {"a-", "a-"},
        {"(a)", "(a)"},
        {"Stop!", "Stop!"},
        {"a ", "a "},
        {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(ErrorBoxText(in), out) << in;
}

TEST(MainWindow, ArithmeticErrorShowsTheErrorBoxAndTheWindowGoesOn) {
    AppWindows w;
    w.ShowMain();
    TypeCounts(w.mainWindow, "0", "0", "0", "0");
    BoxSeen seen;
    ModalAnswer answer(ReadAndClick(seen, "OK"));
    QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
    ASSERT_TRUE(answer.Handled());
    EXPECT_EQ(seen.caption, "Quorvane");
    EXPECT_EQ(seen.text, "Invalid floating point operation.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(w.mainWindow.totalN->text(), "0") << "what was shown before the error stays";
    EXPECT_FALSE(w.mainWindow.instruction->isHidden());

    TypeCounts(w.mainWindow, "10", "5", "3", "12");
    QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
    EXPECT_EQ(w.mainWindow.decisionGrid->Model()->CellText(1, 16), "  8.0000");
}

// A directory holding HTML/index.html.
struct HelpTree {
    QTemporaryDir dir;
    HelpTree() {
        QDir(dir.path()).mkpath("HTML");
        QFile page(dir.filePath("HTML/index.html"));
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
    }
    QString Page() const { return QDir(dir.path()).canonicalPath() + "/HTML/index.html"; }
};

// Creates the main window with `start` as its starting directory.
std::unique_ptr<MainWindow> FormStartedIn(const QString& start) {
    const QString before = QDir::currentPath();
    EXPECT_TRUE(QDir::setCurrent(start));
    auto form = std::make_unique<MainWindow>();
    QDir::setCurrent(before);  // a later change of directory does not move the help page
    return form;
}

TEST(MainWindow, HelpOpensThePageUnderTheStartingDirectoryFirst) {
    HelpTree start, beside;
    auto form = FormStartedIn(start.dir.path());
    form->SetHelpFallbacks({beside.dir.path()});
    QStringList opened;
    form->SetHelpOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    form->HelpClick();
    form->HelpClick();
    EXPECT_EQ(opened, (QStringList{start.Page(), start.Page()}));
    EXPECT_EQ(form->HelpPath(), start.Page());
}

TEST(MainWindow, HelpFallsBackToThePageBesideTheProgramFromAnyDirectory) {
    // The build tree keeps a copy of the page beside the program.
    const QString buildTree = QStringLiteral(QUORVANE_BUILD_DIR);
    ASSERT_TRUE(QFileInfo::exists(buildTree + "/HTML/index.html"));
    QTemporaryDir elsewhere;
    for (const QString& start : {QDir::rootPath(), elsewhere.path(), buildTree}) {
        auto form = FormStartedIn(start);
        form->SetHelpFallbacks({buildTree, "/nonexistent/share/quorvane"});
        QStringList opened;
        form->SetHelpOpener([&](const QString& path) {
            opened << path;
            return true;
        });
        form->HelpClick();
        EXPECT_EQ(opened, QStringList{QDir::cleanPath(buildTree + "/HTML/index.html")}) << start.toStdString();
        EXPECT_FALSE(form->HelpCandidates().front().startsWith("//")) << "no network path at the root";
    }
}

TEST(MainWindow, HelpSaysWhenThePageIsMissingOrCannotBeOpened) {
    QTemporaryDir empty;
    auto form = FormStartedIn(empty.path());
    form->SetHelpFallbacks({"/nonexistent/a", "/nonexistent/b"});
    bool openerCalled = false;
    form->SetHelpOpener([&](const QString&) { return openerCalled = true; });
    QString text;
    {
        ModalAnswer answer([&](QWidget* box) {
            text = static_cast<QMessageBox*>(box)->text();
            ClickButton(box, "OK");
        });
        form->HelpClick();
        EXPECT_TRUE(answer.Handled());
    }
    EXPECT_FALSE(openerCalled);
    EXPECT_TRUE(text.contains("could not be found")) << text.toStdString();
    for (const QString& tried : {QDir(empty.path()).filePath("HTML/index.html"),
                                 QString("/nonexistent/a/HTML/index.html"), QString("/nonexistent/b/HTML/index.html")}) {
        EXPECT_TRUE(text.contains(QDir::cleanPath(tried))) << text.toStdString();
    }

    // The page exists, but no program opens it.
    HelpTree start;
    auto noBrowser = FormStartedIn(start.dir.path());
    noBrowser->SetHelpOpener([](const QString&) { return false; });
    {
        ModalAnswer answer([&](QWidget* box) {
            text = static_cast<QMessageBox*>(box)->text();
            ClickButton(box, "OK");
        });
        noBrowser->HelpClick();
        EXPECT_TRUE(answer.Handled());
    }
    EXPECT_TRUE(text.contains(start.Page())) << text.toStdString();
    EXPECT_TRUE(text.contains("could not be opened")) << text.toStdString();
}

TEST(MainWindow, ReportShowsTheReportWindowModallyOnceEnabled) {
    AppWindows w;
    w.ShowMain();
    QTest::mouseClick(w.mainWindow.Report, Qt::LeftButton);  // disabled: nothing happens
    EXPECT_FALSE(w.reportWindow.isVisible());

    TypeCounts(w.mainWindow, "10", "5", "3", "12");
    QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
    for (int i = 0; i < 2; ++i) {
        QString title;
        ModalAnswer answer([&](QWidget* modal) {
            title = modal->windowTitle();
            EXPECT_EQ(modal, &w.reportWindow);
            EXPECT_TRUE(modal->isModal());
            static_cast<QDialog*>(modal)->reject();
        });
        QTest::mouseClick(w.mainWindow.Report, Qt::LeftButton);
        EXPECT_TRUE(answer.Handled());
        EXPECT_EQ(title, "Quorvane " QUORVANE_VERSION ": Summary Report");
        EXPECT_FALSE(w.reportWindow.isVisible());
    }
}

// From the keyboard alone: the four counts, Return computes; Tab then visits
// Compute, the other commands, the boxes and the grids, and wraps.
TEST(MainWindow, WorksFromTheKeyboardAlone) {
    AppWindows w;
    w.ShowMain();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.mainWindow));
    MainWindow& f = w.mainWindow;
    EXPECT_EQ(QApplication::focusWidget(), f.countA);
    const auto type = [](const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    type("10");
    key(Qt::Key_Tab);
    type("5");
    key(Qt::Key_Tab);
    type("3");
    key(Qt::Key_Tab);
    type("12");
    key(Qt::Key_Return);
    EXPECT_EQ(f.totalN->text(), "30") << "Return in a count computes";
    EXPECT_EQ(f.coefficientGrid->Model()->CellText(1, 9), "  0.4667");

    // Enter (the keypad's) in another count computes again.
    f.countB->setText("6");
    f.countB->setFocus();
    key(Qt::Key_Enter);
    EXPECT_EQ(f.totalN->text(), "31");

    f.countD->setFocus();
    const std::vector<QWidget*> order = {f.Compute, f.Intervals, f.Report, f.Help,   f.marginAC, f.marginBD, f.marginAB,
                                         f.marginCD,  f.totalN,    f.expectedA, f.expectedB, f.expectedC, f.expectedD, f.coefficientGrid,
                                         f.decisionGrid,     f.countA,     f.countB};
    for (QWidget* next : order) {
        key(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->accessibleName().toStdString();
        if (next == f.countB) {
            EXPECT_EQ(f.countB->selectedText(), "6") << "keyboard focus selects all";
        }
    }
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.countA);

    // Return on a focused button presses it.
    f.Intervals->setFocus();
    key(Qt::Key_Return);
    ASSERT_NE(f.IntervalsWindow(), nullptr);
    EXPECT_TRUE(f.IntervalsWindow()->isVisible());
    f.IntervalsWindow()->close();

    // Escape in the window does nothing.
    f.countA->setFocus();
    key(Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
}

// Every window on the screen, whatever its size and scale (this test runs
// at 1280 x 1024 and, from CTest, at a scale of 1.5 and on 1024 x 768): the
// frame within the screen's device pixels, and the whole design reachable
// through the window's scroll area.
TEST(MainWindow, EveryWindowLiesWithinTheScreen) {
    const QSize screen = TestScreenSize();
    const auto check = [&](QWidget* window, const char* name) {
        QCoreApplication::processEvents();
        const qreal ratio = window->devicePixelRatioF();
        const QRect frame = window->frameGeometry();
        EXPECT_GE(frame.x(), 0) << name;
        EXPECT_GE(frame.y(), 0) << name;
        EXPECT_LE(std::ceil((frame.x() + frame.width()) * ratio), screen.width()) << name;
        EXPECT_LE(std::ceil((frame.y() + frame.height()) * ratio), screen.height()) << name;
        auto* area = window->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr) << name;
        const QSize content = area->widget()->size();
        EXPECT_GE(area->viewport()->width() + area->horizontalScrollBar()->maximum(), content.width()) << name;
        EXPECT_GE(area->viewport()->height() + area->verticalScrollBar()->maximum(), content.height()) << name;
    };
    AppWindows w;
    w.ShowMain();
    check(&w.mainWindow, "main window");
    TypeCounts(w.mainWindow, "10", "5", "3", "12");
    QTest::mouseClick(w.mainWindow.Compute, Qt::LeftButton);
    QTest::mouseClick(w.mainWindow.Intervals, Qt::LeftButton);
    ASSERT_NE(w.mainWindow.IntervalsWindow(), nullptr);
    check(w.mainWindow.IntervalsWindow(), "interval window");
    w.mainWindow.IntervalsWindow()->close();
    ModalAnswer answer([&](QWidget* modal) {
        check(modal, "report window");
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(w.mainWindow.Report, Qt::LeftButton);
    EXPECT_TRUE(answer.Handled());
}

// A disabled command is not on the Tab path (Generate a Report and the
// intervals before a table is computed).
TEST(MainWindow, TabSkipsTheCommandsNotYetAvailable) {
    AppWindows w;
    w.ShowMain();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.mainWindow));
    MainWindow& f = w.mainWindow;
    f.countD->setFocus();
    QTest::keyClick(f.countD, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Compute);
    QTest::keyClick(f.Compute, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Help);
}

// The access keys: F1 Help, Ctrl+R the report, Ctrl+I the intervals, each
// named in its button's tooltip.
TEST(MainWindow, ShortcutsRunTheCommandsAndTheTooltipsNameThem) {
    AppWindows w;
    w.ShowMain();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.mainWindow));
    MainWindow& f = w.mainWindow;
    QString opened;
    f.SetHelpFallbacks({QStringLiteral(QUORVANE_BUILD_DIR)});  // the build tree has the page
    f.SetHelpOpener([&](const QString& path) {
        opened = path;
        return true;
    });
    // (Shortcuts are the window's: the key goes to the window.)
    QTest::keyClick(f.windowHandle(), Qt::Key_F1);
    // (A button's shortcut presses it as a click shown on its face: 100 ms.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 2000)) << "F1 opens the help page";
    EXPECT_TRUE(opened.endsWith("HTML/index.html")) << opened.toStdString();

    TypeCounts(f, "10", "5", "3", "12");
    QTest::keyClick(f.countD, Qt::Key_Return);
    QTest::keyClick(f.windowHandle(), Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.IntervalsWindow() != nullptr; }, 2000)) << "Ctrl+I";
    EXPECT_TRUE(f.IntervalsWindow()->isVisible());
    f.IntervalsWindow()->close();
    f.activateWindow();
    {
        ModalAnswer close([](QWidget* report) { report->close(); });
        QTest::keyClick(f.windowHandle(), Qt::Key_R, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return close.Handled(); }, 2000)) << "Ctrl+R opens the report";
    }
    const std::pair<QPushButton*, const char*> tips[] = {
        {f.Compute, "Return"}, {f.Help, "F1"}, {f.Report, "Ctrl+R"}, {f.Intervals, "Ctrl+I"}};
    for (const auto& [button, key] : tips) EXPECT_TRUE(button->toolTip().contains(key)) << key;
}

// A screen reader announces every count, box, grid and command by name.
TEST(MainWindow, EveryControlHasAnAccessibleName) {
    MainWindow f;
    const auto name = [](QWidget* w) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        return a ? a->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(name(f.countA), "Count A, true positives");
    EXPECT_EQ(name(f.countD), "Count D, true negatives");
    EXPECT_EQ(name(f.totalN), "Total N");
    EXPECT_EQ(name(f.marginBD), "Column total B+D, actual no");
    EXPECT_EQ(name(f.expectedB), "Expected frequency of B, false positives");
    EXPECT_EQ(name(f.coefficientGrid), "Coefficients");
    EXPECT_EQ(name(f.decisionGrid), "Decision statistics");
    EXPECT_EQ(name(f.Intervals), "Intervals & Exact Tests");
    EXPECT_EQ(name(f.Report), "Generate a Report");
    // Captions without the blanks that place them.
    EXPECT_EQ(name(f.variable1Caption), "VARIABLE 1 (Actual/Disease/Outcome)");
    EXPECT_EQ(name(f.instruction),
              "Enter the Observed Frequencies into the white cells, then press the COMPUTE button");
    EXPECT_EQ(name(f.totalNCaption), "TOTAL N");
    QAccessibleInterface* compute = QAccessible::queryAccessibleInterface(f.Compute);
    ASSERT_NE(compute, nullptr);
    EXPECT_TRUE(compute->text(QAccessible::Description).contains("Return"));
}

// A screen reader hears every result: the warnings' text, grid values and
// row labels without the blanks that place them, the interval window's
// controls by what they are.
TEST(MainWindow, ScreenReadersHearTheResultsThemselves) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
    f.countA->setText("10");
    f.countB->setText("0");
    f.countC->setText("3");
    f.countD->setText("12");
    f.ComputeClick();
    const auto text = [](QWidget* widget, QAccessible::Text which) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(which) : QString();
    };
    EXPECT_EQ(text(f.zeroCellWarning, QAccessible::Name), "Zero-cell warning");
    EXPECT_EQ(text(f.zeroCellWarning, QAccessible::Description), "!! WARNING !! Cell B = 0");
    EXPECT_EQ(text(f.expectedLowWarning, QAccessible::Description),
              "WARNING! One or more cells have expected frequencies < 3");
    // Pearson's chi-square cell and its row label, as the accessibility tree gives them.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.coefficientGrid);
    ASSERT_NE(grid, nullptr);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    QAccessibleInterface* value = table->cellAt(0, 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(QAccessible::Name), f.coefficientGrid->Model()->CellText(1, 1).trimmed());
    EXPECT_FALSE(value->text(QAccessible::Name).startsWith(' '));
    EXPECT_EQ(f.coefficientGrid->Model()->headerData(0, Qt::Vertical, Qt::AccessibleTextRole).toString(),
              "Pearson Chi-Square");
    f.IntervalsClick();
    IntervalWindow* iw = f.IntervalsWindow();
    EXPECT_EQ(text(iw->levelBox, QAccessible::Name), "Confidence level");
    EXPECT_EQ(text(iw->levelBox, QAccessible::Value), "95");
    EXPECT_EQ(text(iw->methodBox, QAccessible::Name), "Proportion interval method");
    EXPECT_EQ(text(iw->methodBox, QAccessible::Value), "Wilson score");
    EXPECT_EQ(text(iw->tableLine, QAccessible::Name), "A = 10, B = 0, C = 3, D = 12");
    EXPECT_TRUE(text(iw->plot, QAccessible::Description).contains("Sensitivity (TPR): 0.7692"));
    iw->close();
}

// The blank rows that space a grid's groups are no rows to a screen reader:
// its table holds the statistics' rows in order, each with its label and its
// value; the keyboard passes over a blank row, and the focus event names the
// cell the reader's table has in that place; a copied selection has no blank
// line.
TEST(MainWindow, ScreenReadersMeetNoBlankRows) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
    TypeCounts(f, "10", "5", "3", "12");
    f.ComputeClick();
    f.IntervalsClick();
    ResultGrid* grids[] = {f.coefficientGrid, f.decisionGrid, f.IntervalsWindow()->sectionGrid};
    for (ResultGrid* grid : grids) {
        SCOPED_TRACE(grid->accessibleName().toStdString());
        const GridModel* m = grid->Model();
        QStringList labels;  // the rows holding a statistic, in the grid's order
        QList<int> rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString label = m->headerData(r, Qt::Vertical, Qt::DisplayRole).toString().trimmed();
            if (!label.isEmpty()) labels << label, rows << r;
        }
        ASSERT_LT(labels.size(), m->rowCount()) << "the grid has blank rows to leave out";
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid);
        ASSERT_NE(a, nullptr);
        QAccessibleTableInterface* table = a->tableInterface();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), labels.size());
        ASSERT_EQ(table->columnCount(), m->columnCount());
        EXPECT_EQ(a->childCount(), (labels.size() + 1) * (m->columnCount() + 1));
        for (int r = 0; r < table->rowCount(); ++r) {
            EXPECT_EQ(table->rowDescription(r), labels[r]);
            QAccessibleInterface* cell = table->cellAt(r, 0);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->text(QAccessible::Name), m->index(rows[r], 0).data().toString().trimmed()) << labels[r].toStdString();
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->rowIndex(), r);
            EXPECT_EQ(place->rowHeaderCells().value(0)->text(QAccessible::Name), labels[r]);
            EXPECT_EQ(a->child(a->indexOfChild(cell)), cell);
        }
        EXPECT_EQ(table->columnDescription(0), m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString().trimmed());
    }

    // From Cohen's Kappa, Down passes the blank row to d'; the focus event
    // names the current cell by its place in the reader's table (the table
    // view's own count includes the blank rows), and that place is d'.
    ResultGrid* g = f.coefficientGrid;
    const GridModel* m = g->Model();
    int kappa = -1;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->headerData(r, Qt::Vertical, Qt::DisplayRole).toString().trimmed() == "Cohen's Kappa") kappa = r;
    }
    ASSERT_GE(kappa, 0);
    ASSERT_EQ(m->headerData(kappa + 1, Qt::Vertical, Qt::DisplayRole).toString().trimmed(), "");
    g->setFocus();
    g->setCurrentIndex(m->index(kappa, 0));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->currentIndex().row(), kappa + 2);
    auto* table = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(g));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->ChildIndexOf(m->index(kappa + 1, 0)), -1) << "the blank row has no place";
    QAccessibleInterface* focused = table->child(table->ChildIndexOf(g->currentIndex()));
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name), "Cohen d' Effect size");
    EXPECT_EQ(focused->text(QAccessible::Name), m->index(kappa + 2, 0).data().toString().trimmed());

    g->selectionModel()->select(QItemSelection(m->index(kappa, 0), m->index(kappa + 2, 0)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "\tValue\nCohen's Kappa\t" + m->index(kappa, 0).data().toString().trimmed() + "\nCohen d' Effect size\t" +
                  m->index(kappa + 2, 0).data().toString().trimmed());
}

// A focused glow button shows it: a dotted navy frame inside its border.
TEST(MainWindow, AFocusedButtonShowsItsFocus) {
    AppWindows w;
    w.ShowMain();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.mainWindow));
    const auto navyPixels = [](QWidget* button) {
        const QImage face = button->grab().toImage();
        int navy = 0;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) navy += face.pixelColor(x, y) == QColor(0, 0, 0x80);
        }
        return navy;
    };
    w.mainWindow.countA->setFocus();
    EXPECT_EQ(navyPixels(w.mainWindow.Compute), 0);
    w.mainWindow.Compute->setFocus();
    EXPECT_GT(navyPixels(w.mainWindow.Compute), 40);
}

TEST(MainWindow, MouseClickPlacesTheCaretWithoutSelecting) {
    AppWindows w;
    w.ShowMain();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.mainWindow));
    w.mainWindow.countC->setText("1234");
    QTest::mouseClick(w.mainWindow.countC, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(QApplication::focusWidget(), w.mainWindow.countC);
    EXPECT_TRUE(w.mainWindow.countC->selectedText().isEmpty());
}

TEST(MainWindow, ResizingMovesNothingAndCannotHideControls) {
    AppWindows w;
    w.ShowMain();
    w.mainWindow.resize(1400, 900);
    EXPECT_EQ(w.mainWindow.decisionGrid->geometry(), QRect(498, 268, 480, 380));
    EXPECT_EQ(w.mainWindow.tablePanel->geometry(), QRect(2, 3, 983, 257));
    w.mainWindow.resize(500, 300);
    EXPECT_EQ(w.mainWindow.size(), QSize(984, 656)) << "Compute and the grids stay reachable";
    w.reportWindow.resize(400, 300);
    EXPECT_EQ(w.reportWindow.size(), QSize(831, 654)) << "Print and copy stay reachable";
}

TEST(MainWindow, IsPlacedOnTheScreensAvailableArea) {
    const QSize window(984, 656);
    // Room enough: centred.
    EXPECT_EQ(PlaceOnScreen(window, {0, 0, 1280, 1024}), QPoint(148, 184));
    EXPECT_EQ(PlaceOnScreen(window, {1280, 30, 1920, 1050}), QPoint(1280 + 468, 30 + 197));
    // 1280 x 1024 at a scale factor of 1.5 is 853 x 682 logical pixels: the
    // window is wider than that, so its left edge stays on the screen.
    EXPECT_EQ(PlaceOnScreen(window, {0, 0, 853, 682}), QPoint(0, 13));
    EXPECT_EQ(PlaceOnScreen(window, {0, 40, 853, 600}), QPoint(0, 40));
}

}  // namespace
}  // namespace quorvane::testing
