// The interval window as a user meets it: the button, the grid and its
// colours, following later computations, the keyboard, and the saved plot.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <cmath>

#include "GuiTestSupport.h"
#include "app/Application.h"
#include "engine/ResultText.h"
#include "widgets/Fonts.h"

namespace quorvane::testing {
namespace {

void ComputeTable(MainWindow& f, const char* a, const char* b, const char* c, const char* d) {
    f.countA->setText(a);
    f.countB->setText(b);
    f.countC->setText(c);
    f.countD->setText(d);
    QTest::mouseClick(f.Compute, Qt::LeftButton);
}

QString Cell(IntervalWindow* w, int column, int sectionRow) {
    return w->sectionGrid->Model()->CellText(column, IntervalWindow::GridRow(sectionRow));
}

QColor Ink(IntervalWindow* w, int column, int sectionRow) {
    return w->sectionGrid->Model()->CellFontColour(column, IntervalWindow::GridRow(sectionRow));
}

TEST(IntervalWindow, OpensFromItsButtonOnceATableIsAccepted) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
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
    EXPECT_EQ(iw->sectionGrid->Model()->CellText(0, 0), "Statistic ");
    EXPECT_EQ(iw->sectionGrid->Model()->CellText(4, 0), "Method");
    EXPECT_EQ(Cell(iw, 0, 0), "Sensitivity (TPR) ");
    EXPECT_EQ(Cell(iw, 1, 0), "0.7692");
    EXPECT_EQ(Cell(iw, 2, 0), "0.4974");
    EXPECT_EQ(Cell(iw, 3, 0), "0.9182");
    EXPECT_EQ(Cell(iw, 4, 0), "Wilson score");
    EXPECT_EQ(Cell(iw, 1, 14), "0.0253277");
    EXPECT_EQ(Ink(iw, 1, 14), QColor(0, 0, 255)) << "p-values in blue";
    // One blank row between the groups.
    for (int gridRow : {7, 12, 17, 21, 25, 30}) {
        EXPECT_EQ(iw->sectionGrid->Model()->CellText(0, gridRow), "") << gridRow;
        EXPECT_EQ(iw->sectionGrid->Model()->CellText(1, gridRow), "") << gridRow;
    }
    EXPECT_EQ(iw->sectionGrid->Model()->CellText(0, 8), "Positive Likelihood Ratio (LR+) ");
    iw->close();
}

TEST(IntervalWindow, FollowsEveryLaterComputeAndIsEmptiedByARefusedOne) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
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
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
    ComputeTable(f, "10", "5", "3", "12");
    f.IntervalsClick();
    IntervalWindow* iw = f.IntervalsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(iw));

    ResultGrid* g = iw->sectionGrid;
    g->setFocus();
    // Estimate to Upper of the first two rows.
    g->selectionModel()->select(QItemSelection(g->Model()->index(0, 0), g->Model()->index(1, 2)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    // With the statistics' names and the column headers, tab-separated.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "\tEstimate\tLower 95%\tUpper 95%\n"
              "Sensitivity (TPR)\t0.7692\t0.4974\t0.9182\nSpecificity (TNR)\t0.7059\t0.4687\t0.8672");

    QTest::keyClick(iw, Qt::Key_Escape);
    EXPECT_FALSE(iw->isVisible());
}

TEST(IntervalWindow, SavesThePlotAsPngAndSvgAndSaysWhatItLeavesOut) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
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

// The level and the proportions' method: typed or chosen in the window, they
// recompute the section of the table shown (title, headers, values, methods
// and plot titles follow), a level outside 50 to 99.9 is refused beside the
// box, and the choice is remembered for the next start.
TEST(IntervalWindow, LevelAndMethodRecomputeTheSectionAndAreRemembered) {
    {
        AppWindows w;
        w.ShowMain();
        MainWindow& f = w.mainWindow;
        ComputeTable(f, "10", "5", "3", "12");
        f.IntervalsClick();
        IntervalWindow* iw = f.IntervalsWindow();
        QLineEdit* level = iw->levelBox->lineEdit();
        const auto typeLevel = [&](const char* text) {
            level->selectAll();
            QTest::keyClicks(level, text);
            QTest::keyClick(level, Qt::Key_Return);
        };
        typeLevel("99");
        EXPECT_EQ(iw->windowTitle(), "Interval Estimates and Exact Tests (99%)");
        EXPECT_EQ(iw->sectionGrid->Model()->CellText(2, 0), "Lower 99%");
        EXPECT_EQ(iw->sectionGrid->Model()->CellText(3, 0), "Upper 99%");
        IntervalOptions ninetyNine;
        ninetyNine.levelTenths = 990;
        const IntervalSection at99 = ComputeIntervals(10, 5, 3, 12, ninetyNine);
        for (int row : {0, 8, 17, 24}) {
            const IntervalRowInfo& info = kIntervalRows[static_cast<std::size_t>(row)];
            EXPECT_EQ(Cell(iw, 2, row).toStdString(), IntervalText(info, at99.rows[static_cast<std::size_t>(row)].lower, true).String())
                << info.key;
            EXPECT_EQ(Cell(iw, 3, row).toStdString(), IntervalText(info, at99.rows[static_cast<std::size_t>(row)].upper, true).String())
                << info.key;
        }
        EXPECT_EQ(Cell(iw, 2, 0), "0.4170") << "the 99 % Wilson limit";

        // Clopper-Pearson from the keyboard.
        iw->methodBox->setFocus();
        QTest::keyClick(iw->methodBox, Qt::Key_Down);
        EXPECT_EQ(Cell(iw, 4, 0), "Clopper-Pearson exact");
        EXPECT_EQ(Cell(iw, 2, 0), "0.3794");
        EXPECT_EQ(Cell(iw, 4, 17), "Newcombe hybrid score") << "the risk difference stays with Wilson";
        QTemporaryDir dir;
        ASSERT_TRUE(iw->plot->SaveSvg(dir.filePath("plot.svg")));
        QFile svg(dir.filePath("plot.svg"));
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        EXPECT_TRUE(text.contains("Proportions (99% Clopper-Pearson exact intervals)"));
        EXPECT_TRUE(text.contains("Ratios (99% intervals"));
        EXPECT_TRUE(text.contains("Risk difference (99% Newcombe hybrid score interval; dashed line at 0)"));
        // Every text names fallbacks down to a generic family, never the
        // face alone (Calibri, or Carlito standing for it).
        EXPECT_TRUE(text.contains("font-family=\"Calibri, Carlito, 'Liberation Sans', Arial, sans-serif\""));
        EXPECT_FALSE(text.contains("font-family=\"Calibri\""));
        EXPECT_FALSE(text.contains("font-family=\"Carlito\""));

        // Refused levels leave everything as it was, the box shows the level
        // in use again and the hint is whole; nothing typed is completed or
        // cut to something else ("9" is not 90, "99.95" not 99.9, a letter
        // not the first item).
        const auto typeInto = [](QComboBox* box, const char* text) {
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(box->lineEdit(), text);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        };
        for (const char* bad : {"30", "99.", "", "x", "9", "99.95", "100"}) {
            typeInto(iw->levelBox, bad);
            EXPECT_TRUE(iw->entryNote->isVisibleTo(iw)) << bad;
            EXPECT_EQ(iw->entryNote->text(), "The level is a per cent from 50 to 99.9 with at most one decimal.");
            EXPECT_LE(iw->entryNote->heightForWidth(iw->entryNote->width()), iw->entryNote->height()) << "cut";
            EXPECT_EQ(iw->levelBox->currentText(), "99") << bad;
            EXPECT_EQ(f.IntervalChoices().levelTenths, 990) << bad;
            EXPECT_EQ(RememberedIntervalChoices().levelTenths, 990) << bad;
            EXPECT_EQ(iw->windowTitle(), "Interval Estimates and Exact Tests (99%)") << bad;
        }
        // The prevalence: applied to the rows at prevalence alone, refused
        // like the level, remembered.
        constexpr int kPpvAt = static_cast<int>(IntervalIndex("ppv_at_prevalence"));
        const QString studyPpv = Cell(iw, 1, kPpvAt);
        EXPECT_EQ(studyPpv, Cell(iw, 1, static_cast<int>(IntervalIndex("ppv")))) << "the study's own prevalence";
        typeInto(iw->prevalenceBox, "1");
        IntervalOptions atOne = f.IntervalChoices();
        ASSERT_EQ(atOne.prevalence, 100);
        const IntervalSection one = ComputeIntervals(10, 5, 3, 12, atOne);
        EXPECT_EQ(Cell(iw, 1, kPpvAt).toStdString(),
                  IntervalText(kIntervalRows[kPpvAt], one.rows[kPpvAt].estimate, false).String());
        EXPECT_NE(Cell(iw, 1, kPpvAt), studyPpv);
        for (const char* bad : {"0", "100", "0.001", "ten"}) {
            typeInto(iw->prevalenceBox, bad);
            EXPECT_TRUE(iw->entryNote->isVisibleTo(iw)) << bad;
            EXPECT_TRUE(iw->entryNote->text().startsWith("The prevalence is a per cent from 0.01 to 99.99")) << bad;
            EXPECT_EQ(iw->prevalenceBox->currentText(), "1") << bad;
            EXPECT_EQ(f.IntervalChoices().prevalence, 100) << bad;
        }
        EXPECT_EQ(RememberedIntervalChoices().prevalence, 100);
        typeInto(iw->prevalenceBox, "Study");
        EXPECT_FALSE(iw->entryNote->isVisibleTo(iw));
        EXPECT_EQ(iw->prevalenceBox->currentText(), "study");
        EXPECT_EQ(Cell(iw, 1, kPpvAt), studyPpv);
        // After refused counts a new level shows nothing for them.
        {
            ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
            ComputeTable(f, "-5", "5", "3", "12");
        }
        typeLevel("97.5");
        EXPECT_FALSE(iw->entryNote->isVisibleTo(iw));
        EXPECT_EQ(iw->windowTitle(), "Interval Estimates and Exact Tests (97.5%)");
        EXPECT_EQ(f.IntervalChoices().levelTenths, 975);
        EXPECT_TRUE(iw->tableLine->text().contains("refused")) << iw->tableLine->text().toStdString();
        EXPECT_EQ(Cell(iw, 1, 0), "");
        iw->close();
    }
    // The next start takes up the choice, in the computation and the window.
    AppWindows again;
    again.ShowMain();
    EXPECT_EQ(again.mainWindow.IntervalChoices().levelTenths, 975);
    EXPECT_EQ(again.mainWindow.IntervalChoices().proportions, ProportionMethod::ClopperPearson);
    ComputeTable(again.mainWindow, "10", "5", "3", "12");
    again.mainWindow.IntervalsClick();
    IntervalWindow* iw = again.mainWindow.IntervalsWindow();
    EXPECT_EQ(iw->levelBox->currentText(), "97.5");
    EXPECT_EQ(iw->methodBox->currentText(), "Clopper-Pearson exact");
    EXPECT_EQ(Cell(iw, 4, 0), "Clopper-Pearson exact");
    again.mainWindow.IntervalChoicesChanged(IntervalOptions{});  // the next test starts from the defaults
    EXPECT_EQ(RememberedIntervalChoices().levelTenths, kDefaultLevelTenths);
}

// The risk difference has its own panel; the conditional odds ratios stand
// with the ratios, and leave the logarithmic axis at a limit of 0.
TEST(ForestPlot, PlotsTheRiskDifferenceAndTheConditionalOddsRatios) {
    ForestPlot plot;
    plot.SetSection(ComputeIntervals(0, 5, 3, 12));
    QStringList out = plot.LeftOut();
    EXPECT_TRUE(out.contains("Odds Ratio (conditional MLE)")) << out.join(", ").toStdString();
    EXPECT_TRUE(out.contains("Odds Ratio (mid-p exact interval)"));
    EXPECT_FALSE(out.contains("Risk Difference (A/(A+B) - C/(C+D))"));
    plot.SetSection(ComputeIntervals(0, 0, 3, 12));  // a zero row total: no risk difference
    EXPECT_TRUE(plot.LeftOut().contains("Risk Difference (A/(A+B) - C/(C+D))"));
    plot.SetSection(ComputeIntervals(10, 5, 3, 12));
    EXPECT_TRUE(plot.LeftOut().isEmpty());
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

// The line above the grid names the counts the section belongs to, at all
// times; after a refusal it says that the new counts were refused and nothing
// is shown for them (while the main window still shows the previous table).
TEST(IntervalWindow, NamesTheCountsItsSectionBelongsTo) {
    AppWindows w;
    w.ShowMain();
    MainWindow& f = w.mainWindow;
    f.IntervalsClick();
    IntervalWindow* iw = f.IntervalsWindow();
    EXPECT_EQ(iw->tableLine->text(), "No table computed yet: press Compute in the main window.");
    ComputeTable(f, "10", "5", "3", "12");
    EXPECT_EQ(iw->tableLine->text(), "A = 10, B = 5, C = 3, D = 12");
    EXPECT_EQ(Cell(iw, 1, 14), "0.0253277");
    // The plot in words: every plotted row with its estimate and limits.
    const QString description = iw->plot->accessibleDescription();
    EXPECT_TRUE(description.startsWith("Forest plot of the interval table at 95%: Sensitivity (TPR): 0.7692 [0.4974, 0.9182]; "))
        << description.toStdString();
    EXPECT_TRUE(description.contains("Diagnostic Odds Ratio: 8.0000 [1.5223, 42.0421]")) << description.toStdString();
    {
        ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
        ComputeTable(f, "-5", "5", "3", "12");
    }
    const QString refused = "A = -5, B = 5, C = 3, D = 12: these counts were refused; nothing is shown for them.";
    EXPECT_EQ(iw->tableLine->text(), refused);
    EXPECT_EQ(iw->tableLine->accessibleName(), refused) << "a screen reader reads the line itself";
    EXPECT_EQ(iw->plot->EmptyText(), refused) << "the plot names the table it does not show";
    EXPECT_EQ(iw->plot->accessibleDescription(), refused);
    EXPECT_EQ(Cell(iw, 1, 14), "");
    EXPECT_EQ(f.coefficientGrid->Model()->CellText(1, 1), "   6.6516") << "the main window still shows 10, 5, 3, 12";
    EXPECT_EQ(f.marginAC->text(), "-2") << "the margins of the refused counts";
    {
        ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
        ComputeTable(f, "1e400", "5", "3", "12");
    }
    EXPECT_EQ(iw->tableLine->text(), "A = 1e400, B = 5, C = 3, D = 12: these counts were not read (Floating point "
                                     "overflow); nothing is shown for them.");
    // No margins rather than those of -5, 5, 3, 12 beside 1e400.
    for (QLineEdit* margin : {f.marginAC, f.marginBD, f.marginAB, f.marginCD, f.totalN}) EXPECT_EQ(margin->text(), "");
    EXPECT_FALSE(iw->stoppedNote->isVisibleTo(iw));
    // An arithmetic fault after the counts were accepted: their section stands.
    {
        ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
        ComputeTable(f, "0", "5", "0", "5");
    }
    EXPECT_EQ(iw->tableLine->text(), "A = 0, B = 5, C = 0, D = 5");
    EXPECT_EQ(Cell(iw, 1, 14), "1.0000000");
    // The grids stopped; the section says so in one line, as the report does.
    EXPECT_TRUE(iw->stoppedNote->isVisibleTo(iw));
    EXPECT_EQ(iw->stoppedNote->text(),
              "The main grids stopped early (Invalid floating point operation); this section stands on its own.");
    EXPECT_EQ(f.ReportData().StoppedNote(), iw->stoppedNote->text().toStdString());
    ComputeTable(f, "5", "5", "5", "5");
    EXPECT_TRUE(iw->stoppedNote->text().startsWith("All four counts are equal")) << iw->stoppedNote->text().toStdString();
    ComputeTable(f, "10", "5", "3", "12");
    EXPECT_FALSE(iw->stoppedNote->isVisibleTo(iw));
    EXPECT_EQ(f.ReportData().StoppedNote(), "");
    iw->close();
}

// Where the screen has room the window opens beside the main window, clear
// of the counts.
TEST(IntervalWindow, OpensBesideTheMainWindow) {
    const QSize window(722, 864);
    const QRect screen(0, 0, 2560, 1440);
    // Room to the right.
    EXPECT_EQ(PlaceBeside(QRect(100, 100, 986, 680), window, screen), QPoint(1086, 100));
    // Only to the left.
    EXPECT_EQ(PlaceBeside(QRect(1500, 50, 986, 680), window, screen), QPoint(778, 50));
    // No room either side: against the right edge, over the grids, on the screen.
    EXPECT_EQ(PlaceBeside(QRect(148, 184, 984, 656), window, QRect(0, 0, 1280, 1024)), QPoint(558, 160));
}

// Saved without an extension, the file gets the one of its format.
TEST(IntervalWindow, SavesWithTheFormatsExtensionWhenTheNameHasNone) {
    AppWindows w;
    w.ShowMain();
    ComputeTable(w.mainWindow, "10", "5", "3", "12");
    w.mainWindow.IntervalsClick();
    IntervalWindow* iw = w.mainWindow.IntervalsWindow();
    QTemporaryDir dir;
    iw->SetSaveDialog([&](QWidget*, const QString&) { return dir.filePath("plot"); });
    QTest::mouseClick(iw->savePng, Qt::LeftButton);
    EXPECT_FALSE(QImage(dir.filePath("plot.png")).isNull());
    // Ctrl+Shift+S saves the SVG.
    QTest::keyClick(iw->windowHandle(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("plot.svg")); }, 2000));
    EXPECT_FALSE(QFile::exists(dir.filePath("plot")));

    // "plot" again: plot.png exists, and the dialog asked about "plot" only.
    const auto size = [&](const char* name) { return QFileInfo(dir.filePath(name)).size(); };
    QFile stamp(dir.filePath("plot.png"));
    ASSERT_TRUE(stamp.open(QIODevice::WriteOnly));
    stamp.write("kept");
    stamp.close();
    {
        ModalAnswer no([](QWidget* box) { ClickButton(box, "&No"); });
        QTest::mouseClick(iw->savePng, Qt::LeftButton);
    }
    EXPECT_EQ(size("plot.png"), 4) << "not replaced without a yes";
    {
        ModalAnswer yes([](QWidget* box) { ClickButton(box, "&Yes"); });
        QTest::mouseClick(iw->savePng, Qt::LeftButton);
    }
    EXPECT_FALSE(QImage(dir.filePath("plot.png")).isNull());
    // The extension says the format, whichever button was used.
    iw->SetSaveDialog([&](QWidget*, const QString&) { return dir.filePath("chosen.png"); });
    QTest::mouseClick(iw->saveSvg, Qt::LeftButton);
    QFile chosen(dir.filePath("chosen.png"));
    ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
    EXPECT_TRUE(chosen.read(8).startsWith("\x89PNG")) << "a PNG, not SVG text under a .png name";
    iw->close();
}

// The ratio axis: whole powers of ten, at most eight labels, none touching
// the next, 1 among them; decades beyond 10^4 in exponent form.
TEST(ForestPlot, RatioAxisLabelsNeverOverlap) {
    QFont font = WindowFont(QStringLiteral("Calibri"), 13);
    const QFontMetricsF metrics(font);
    const std::pair<int, int> ranges[] = {{-1, 1}, {-2, 3}, {-5, 7}, {-14, 7}, {-30, 30}, {-100, 100}, {-300, 300},
                                          {0, 1}, {-308, 309}};
    for (const auto& [low, high] : ranges) {
        SCOPED_TRACE(::testing::Message() << low << " to " << high);
        for (double width : {400.0, 620.0}) {
            const std::vector<AxisLabel> labels = RatioAxisLabels(low, high, 210, 210 + width, metrics);
            ASSERT_FALSE(labels.empty());
            EXPECT_LE(labels.size(), 8u);
            const int stride = labels.size() > 1 ? labels[1].value - labels[0].value : 1;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                EXPECT_GE(labels[i].value, low);
                EXPECT_LE(labels[i].value, high);
                if (i > 0) {
                    EXPECT_LT(labels[i - 1].rect.right(), labels[i].rect.left()) << "labels overlap";
                    EXPECT_EQ(labels[i].value - labels[i - 1].value, stride) << "an even stride";
                }
                EXPECT_EQ(labels[i].value % stride, 0) << "1 is among the labels";
                // One form per axis: the exponent form when the axis reaches beyond 10^4.
                if (low < -4 || high > 4) {
                    EXPECT_EQ(labels[i].text, QStringLiteral("1e%1").arg(labels[i].value));
                } else {
                    EXPECT_FALSE(labels[i].text.contains(QLatin1Char('e'))) << labels[i].text.toStdString();
                }
            }
        }
    }
    const std::vector<AxisLabel> small = RatioAxisLabels(-2, 2, 210, 830, metrics);
    QStringList texts;
    for (const AxisLabel& l : small) texts << l.text;
    EXPECT_EQ(texts.join(' '), "0.01 0.1 1 10 100");
}

// The ratio panel's scale is logarithmic: 0.1, 1 and 10 equally spaced.
TEST(ForestPlot, RatioPanelIsLogarithmic) {
    ForestPlot plot;
    plot.SetSection(ComputeIntervals(10, 5, 3, 12));
    const QSize size(640, 360);
    const double a = plot.RatioX(0.1, size), b = plot.RatioX(1, size), c = plot.RatioX(10, size);
    EXPECT_NEAR(b - a, c - b, 1e-9);
    EXPECT_GT(c, b);
    EXPECT_NEAR(plot.RatioX(std::sqrt(10.0), size), (b + c) / 2, 1e-9);
}

// A long "left out" footnote wraps within the plot: every row it names is
// in the saved SVG, the last one with its full stop.
// The footnote gives each row left out its own reason.
TEST(ForestPlot, SaysWhyEachRowIsLeftOut) {
    ForestPlot plot;
    IntervalOptions exact;
    exact.proportions = ProportionMethod::ClopperPearson;
    plot.SetSection(ComputeIntervals(2.5, 1, 1, 3, exact));
    EXPECT_TRUE(plot.Footnote().contains("Sensitivity (TPR) (needs whole counts)")) << plot.Footnote().toStdString();
    plot.SetSection(ComputeIntervals(0, 5, 3, 12));
    const QString footnote = plot.Footnote();
    EXPECT_TRUE(footnote.startsWith("Left out: ")) << footnote.toStdString();
    EXPECT_TRUE(footnote.contains("Odds Ratio (conditional MLE) (an estimate of 0 on the logarithmic axis)"))
        << footnote.toStdString();
    EXPECT_FALSE(footnote.contains("Sensitivity (TPR)")) << "drawn: 0 has its place on a proportion axis";
    plot.SetSection(ComputeIntervals(10, 0, 3, 12));
    EXPECT_TRUE(plot.Footnote().contains("(an infinite estimate)")) << plot.Footnote().toStdString();
}

TEST(ForestPlot, WrapsItsFootnote) {
    ForestPlot plot;
    plot.resize(640, 360);
    plot.SetSection(ComputeIntervals(0, 5, 0, 5));
    const QStringList out = plot.LeftOut();
    ASSERT_GE(out.size(), 4);
    QTemporaryDir dir;
    ASSERT_TRUE(plot.SaveSvg(dir.filePath("plot.svg")));
    QFile svg(dir.filePath("plot.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    const QFontMetrics metrics(WindowFont(QStringLiteral("Calibri"), 13));
    ASSERT_GT(metrics.horizontalAdvance(plot.Footnote()), 620) << "the test needs a footnote longer than a line";
    // Each line of text is an element of its own: the footnote's first
    // line does not run on to its end (cut at the edge), and its last word
    // is on a later line.
    static const QRegularExpression element(QStringLiteral(">([^<]*)</text>"));
    QStringList lines;
    for (auto it = element.globalMatch(text); it.hasNext();) lines << it.next().captured(1);
    const auto first = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("Left out"); });
    ASSERT_NE(first, lines.end());
    const QString end = plot.Footnote().right(12);
    EXPECT_FALSE(first->endsWith(end)) << first->toStdString();
    EXPECT_TRUE(std::any_of(first + 1, lines.end(), [&](const QString& l) { return l.endsWith(end); }));
    QString joined;
    for (auto it = first; it != lines.end(); ++it) joined += (it == first ? "" : " ") + *it;
    EXPECT_EQ(joined, plot.Footnote()) << "every word of it";
}

}  // namespace
}  // namespace quorvane::testing
