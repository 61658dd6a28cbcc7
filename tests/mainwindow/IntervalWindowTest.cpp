// The interval window as a user meets it: the button, the grid and its
// colours, following later computations, the keyboard, and the saved plot.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/Application.h"

namespace quorvane::testing {
namespace {

void ComputeTable(TForm1& f, const char* a, const char* b, const char* c, const char* d) {
    f.Edit1->setText(a);
    f.Edit2->setText(b);
    f.Edit3->setText(c);
    f.Edit4->setText(d);
    QTest::mouseClick(f.Compute, Qt::LeftButton);
}

QString Cell(IntervalWindow* w, int column, int sectionRow) {
    return w->rg3->Model()->CellText(column, IntervalWindow::GridRow(sectionRow));
}

QColor Ink(IntervalWindow* w, int column, int sectionRow) {
    return w->rg3->Model()->CellFontColour(column, IntervalWindow::GridRow(sectionRow));
}

TEST(IntervalWindow, OpensFromItsButtonOnceATableIsAccepted) {
    Windows w;
    w.ShowMain();
    TForm1& f = w.Form1;
    EXPECT_FALSE(f.Intervals->isEnabled());
    EXPECT_EQ(f.Intervals->geometry(), QRect(572, 9, 152, 24));
    EXPECT_EQ(f.Intervals->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
    EXPECT_EQ(f.IntervalsWindow(), nullptr) << "made only when first opened";

    ComputeTable(f, "10", "5", "3", "12");
    ASSERT_TRUE(f.Intervals->isEnabled());
    QTest::mouseClick(f.Intervals, Qt::LeftButton);
    IntervalWindow* iw = f.IntervalsWindow();
    ASSERT_NE(iw, nullptr);
    EXPECT_TRUE(iw->isVisible());
    EXPECT_FALSE(iw->isModal());
    EXPECT_EQ(iw->windowTitle(), "Interval Estimates and Exact Tests (95%)");
    EXPECT_EQ(iw->rg3->Model()->CellText(0, 0), "Statistic ");
    EXPECT_EQ(iw->rg3->Model()->CellText(4, 0), "Method");
    EXPECT_EQ(Cell(iw, 0, 0), "Sensitivity (TPR) ");
    EXPECT_EQ(Cell(iw, 1, 0), "0.7692");
    EXPECT_EQ(Cell(iw, 2, 0), "0.4974");
    EXPECT_EQ(Cell(iw, 3, 0), "0.9182");
    EXPECT_EQ(Cell(iw, 4, 0), "Wilson score");
    EXPECT_EQ(Cell(iw, 1, 14), "0.0253277");
    EXPECT_EQ(Ink(iw, 1, 14), QColor(0, 0, 255)) << "p-values in blue";
    // One blank row between the groups.
    for (int gridRow : {7, 12, 17}) {
        EXPECT_EQ(iw->rg3->Model()->CellText(0, gridRow), "") << gridRow;
        EXPECT_EQ(iw->rg3->Model()->CellText(1, gridRow), "") << gridRow;
    }
    EXPECT_EQ(iw->rg3->Model()->CellText(0, 8), "Positive Likelihood Ratio (LR+) ");
    iw->close();
}

TEST(IntervalWindow, FollowsEveryLaterComputeAndIsEmptiedByARefusedOne) {
    Windows w;
    w.ShowMain();
    TForm1& f = w.Form1;
    ComputeTable(f, "10", "5", "3", "12");
    f.IntervalsClick();
    IntervalWindow* iw = f.IntervalsWindow();

    ComputeTable(f, "2", "8", "8", "2");
    EXPECT_EQ(Cell(iw, 1, 10), " -0.6000");
    EXPECT_EQ(Ink(iw, 1, 10), QColor(0xF7, 0x15, 0x4B)) << "negative kappa in red";
    EXPECT_EQ(Ink(iw, 2, 10), QColor(0xF7, 0x15, 0x4B));

    // The equal-cells gate does not keep the section from following.
    ComputeTable(f, "5", "5", "5", "5");
    EXPECT_EQ(Cell(iw, 1, 14), "1.0000000");

    {
        ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
        ComputeTable(f, "10", "-5", "3", "12");
    }
    for (int r = 0; r < kIntervalRowCount; ++r) EXPECT_EQ(Cell(iw, 1, r), "") << r;
    EXPECT_FALSE(iw->savePng->isEnabled());
    EXPECT_TRUE(iw->plot->LeftOut().isEmpty());
    iw->close();
}

TEST(IntervalWindow, EscapeClosesItAndCtrlCCopiesTheSelectedCells) {
    Windows w;
    w.ShowMain();
    TForm1& f = w.Form1;
    ComputeTable(f, "10", "5", "3", "12");
    f.IntervalsClick();
    IntervalWindow* iw = f.IntervalsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(iw));

    ResultGrid* g = iw->rg3;
    g->setFocus();
    // Estimate to Upper of the first two rows.
    g->selectionModel()->select(QItemSelection(g->Model()->index(0, 0), g->Model()->index(1, 2)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0.7692\t0.4974\t0.9182\n0.7059\t0.4687\t0.8672");

    QTest::keyClick(iw, Qt::Key_Escape);
    EXPECT_FALSE(iw->isVisible());
}

TEST(IntervalWindow, SavesThePlotAsPngAndSvgAndSaysWhatItLeavesOut) {
    Windows w;
    w.ShowMain();
    TForm1& f = w.Form1;
    {
        // A zero margin: proportions and ratios n/a, and the error box.
        ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
        ComputeTable(f, "0", "5", "0", "5");
    }
    f.IntervalsClick();
    IntervalWindow* iw = f.IntervalsWindow();
    EXPECT_TRUE(iw->plot->LeftOut().contains("Sensitivity (TPR)"));
    EXPECT_TRUE(iw->plot->LeftOut().contains("Relative Risk"));
    EXPECT_FALSE(iw->plot->LeftOut().contains("Specificity (TNR)"));

    ComputeTable(f, "10", "5", "3", "12");
    EXPECT_TRUE(iw->plot->LeftOut().isEmpty());
    QTemporaryDir dir;
    QString next;
    iw->SetSaveDialog([&](QWidget*, const QString&) { return next; });
    next = dir.filePath("plot.png");
    QTest::mouseClick(iw->savePng, Qt::LeftButton);
    const QImage png(next);
    ASSERT_FALSE(png.isNull());
    EXPECT_GE(png.width(), 640);
    // The plot is drawn: some of its pixels are the navy of the intervals.
    int navy = 0;
    for (int y = 0; y < png.height(); ++y) {
        for (int x = 0; x < png.width(); ++x) navy += png.pixelColor(x, y) == QColor(0, 0, 0x80);
    }
    EXPECT_GT(navy, 100);

    next = dir.filePath("plot.svg");
    QTest::mouseClick(iw->saveSvg, Qt::LeftButton);
    QFile svg(next);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("Positive Likelihood Ratio (LR+)"));

    // Cancelling the file dialog writes nothing.
    next.clear();
    QTest::mouseClick(iw->savePng, Qt::LeftButton);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    iw->close();
}

// A ratio or limit of exactly 0 has no place on the logarithmic axis (and an
// infinite one none anywhere): such rows are left out and listed, not drawn
// at the logarithm of zero.
TEST(ForestPlot, LeavesOutRatiosWithALimitOfZeroOrInfinity) {
    ForestPlot plot;
    plot.SetSection(ComputeIntervals(1, 1e200, 1e200, 1));
    const QStringList out = plot.LeftOut();
    EXPECT_TRUE(out.contains("Diagnostic Odds Ratio")) << out.join(", ").toStdString();
    EXPECT_FALSE(out.contains("Positive Likelihood Ratio (LR+)")) << "1e-200 is above 0: drawn";
    EXPECT_FALSE(out.contains("Negative Likelihood Ratio (LR-)")) << "1e200 with finite limits is drawn";
    EXPECT_FALSE(out.contains("Sensitivity (TPR)")) << "a proportion of 0 stands on the 0-1 axis";

    plot.SetSection(ComputeIntervals(1e300, 1, 1, 1e300));
    EXPECT_TRUE(plot.LeftOut().contains("Diagnostic Odds Ratio")) << "an infinite limit";
}

}  // namespace
}  // namespace quorvane::testing
