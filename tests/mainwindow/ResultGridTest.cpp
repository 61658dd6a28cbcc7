// The result grids: cell addressing, independent cell attributes, header
// texts and sizes, and what the user may and may not do with a grid.

#include <QHeaderView>
#include <QSignalSpy>

#include "GuiTestSupport.h"
#include "mainwindow/MainWindow.h"

namespace quorvane::testing {
namespace {

TEST(GridModel, AddressesCellsByColumnAndRowWithHeadersAtZero) {
    GridModel m(3, 4, {"Value", "Probability"}, {"Corner ", "First ", "", "Third"});
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.CellText(0, 0), "Corner ");
    EXPECT_EQ(m.CellText(1, 0), "Value");
    EXPECT_EQ(m.CellText(0, 3), "Third");
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Value");
    EXPECT_EQ(m.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "First ");

    m.SetCellText(2, 1, "0.0099068");
    EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "0.0099068");
    EXPECT_EQ(m.CellText(2, 1), "0.0099068");
    EXPECT_THROW(m.SetCellText(3, 1, "x"), std::out_of_range);
    EXPECT_THROW(m.CellText(0, 4), std::out_of_range);
}

TEST(GridModel, TextColourBackgroundAndAlignmentAreIndependent) {
    GridModel m(2, 3, {"Value"}, {"C", "R1", "R2"});
    QSignalSpy changed(&m, &GridModel::dataChanged);
    m.SetCellFontColour(1, 1, Qt::red);
    m.SetCellText(1, 1, "  0.4709");
    m.SetCellBackground(1, 1, Qt::green);
    m.SetCellAlignment(1, 1, Qt::AlignHCenter);
    m.SetCellText(1, 1, "Invalid");
    EXPECT_EQ(changed.count(), 5);
    const QModelIndex i = m.index(0, 0);
    EXPECT_EQ(m.data(i, Qt::DisplayRole).toString(), "Invalid");
    EXPECT_EQ(m.data(i, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(m.data(i, Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    EXPECT_EQ(m.data(i, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignTop);
    // A cell never coloured uses the view's colour.
    EXPECT_FALSE(m.data(m.index(1, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m.flags(i) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

// A view repaints only the cell it is told changed: each write names its
// own cell, in the view's addressing (item (r, c) is cell (c + 1, r + 1)),
// header cells the header section.
TEST(GridModel, TellsItsViewExactlyWhichCellChanged) {
    GridModel m(3, 4, {"Value", "Probability"}, {"C", "R1", "R2", "R3"});
    QSignalSpy cells(&m, &GridModel::dataChanged);
    QSignalSpy headers(&m, &GridModel::headerDataChanged);
    const std::pair<int, int> writes[] = {{1, 1}, {2, 3}, {1, 2}, {2, 1}};
    for (const auto& [column, row] : writes) {
        cells.clear();
        m.SetCellText(column, row, QStringLiteral("%1,%2").arg(column).arg(row));
        ASSERT_EQ(cells.count(), 1);
        const QModelIndex from = cells[0][0].value<QModelIndex>(), to = cells[0][1].value<QModelIndex>();
        EXPECT_EQ(from, m.index(row - 1, column - 1)) << column << "," << row;
        EXPECT_EQ(to, from) << "that cell alone";
        cells.clear();
        m.SetCellFontColour(column, row, Qt::blue);
        ASSERT_EQ(cells.count(), 1);
        EXPECT_EQ(cells[0][0].value<QModelIndex>(), m.index(row - 1, column - 1));
    }
    // The same text again tells nothing.
    cells.clear();
    m.SetCellTextUtf8(2, 3, "2,3");
    EXPECT_EQ(cells.count(), 0);
    // A row label is a header section.
    m.SetCellText(0, 2, QStringLiteral("Second"));
    ASSERT_EQ(headers.count(), 1);
    EXPECT_EQ(headers[0][0].value<Qt::Orientation>(), Qt::Vertical);
    EXPECT_EQ(headers[0][1].toInt(), 1);
    EXPECT_EQ(headers[0][2].toInt(), 1);
}

struct GridLayout {
    Grid grid;
    QRect geometry;
    std::vector<int> widths;
    std::vector<int> heights;
    QStringList labels;
    QStringList headers;
};

TEST(ResultGrids, HaveTheirDesignedSizesAndHeaders) {
    MainWindow form;
    const std::vector<int> rg1Heights = {24, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22};
    const std::vector<int> rg2Heights = {22, 22, 21, 22, 22, 16, 22, 22, 22, 16,
                                         22, 22, 22, 15, 22, 22, 22, 22};
    const GridLayout layouts[] = {
        {Grid::Coefficients, {6, 268, 485, 380}, {280, 99, 100}, rg1Heights,
         {"Coefficient ", "Pearson Chi-Square ", "Likelihood Ratio ", "Pearson r/Phi ", "Phi/Phi-Max ",
          "Yule's Q (Gamma) ", "Jaccard ", "G-Index (Hamman) ", "Bennett's B-Index ", "Cohen's Kappa ", "",
          "Cohen d' Effect size ", "Estimated Pearson r from d' ", "", "Base Rate ",
          "Improvement Over Chance (IOC)", "Relative Improvement Over Chance (RIOC)"},
         {"Value", "Probability"}},
        {Grid::Decisions, {498, 268, 480, 380}, {370, 104}, rg2Heights,
         {"Coefficient ", "Sensitivity ", "Sensitivity Quality ", "Specificity ", "Specificity Quality", " ",
          "Positive Power to Predict (PPP, PPV, PVP) ", "Negative Power to Predict (NPP, NPV, PVN) ",
          "Selection Ratio or Level (Q) ", "", "Overall Classification Accuracy ",
          "False Positive Rate (False Alarm) ", "False Negative Rate ", "",
          "Odds of Outcome given treatment (predicted) ",
          "Odds of Outcome NOT given treatment (or not predicted) ", "Odds Ratio", "Relative Risk"},
         {"Value"}}};
    for (const GridLayout& l : layouts) {
        ResultGrid* g = form.GridControl(l.grid);
        GridModel* m = g->Model();
        SCOPED_TRACE(l.grid == Grid::Coefficients ? "coefficientGrid" : "decisionGrid");
        EXPECT_EQ(g->geometry(), l.geometry);
        ASSERT_EQ(m->GridColumns(), static_cast<int>(l.widths.size()));
        ASSERT_EQ(m->GridRows(), static_cast<int>(l.heights.size()));
        for (int c = 0; c < m->GridColumns(); ++c) EXPECT_EQ(g->GridColumnWidth(c), l.widths[c]) << c;
        for (int r = 0; r < m->GridRows(); ++r) {
            EXPECT_EQ(g->GridRowHeight(r), l.heights[r]) << r;
            EXPECT_EQ(m->CellText(0, r), l.labels[r]) << r;
            EXPECT_EQ(m->CellAlignment(0, r), Qt::AlignRight) << r;
            for (int c = 1; c < m->GridColumns(); ++c) {
                EXPECT_EQ(m->CellAlignment(c, r), Qt::AlignHCenter) << c << "," << r;
                if (r > 0) {
                    EXPECT_EQ(m->CellText(c, r), "") << "empty at start";
                }
            }
        }
        for (int c = 1; c < m->GridColumns(); ++c) EXPECT_EQ(m->CellText(c, 0), l.headers[c - 1]);

        // Read-only, nothing sorts, Tab leaves, columns resize and rows do not.
        EXPECT_EQ(g->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_FALSE(g->isSortingEnabled());
        EXPECT_FALSE(g->tabKeyNavigation());
        EXPECT_EQ(g->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        EXPECT_EQ(g->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        EXPECT_EQ(g->currentIndex(), m->index(0, 0)) << "current cell (1, 1)";
        EXPECT_FALSE(g->selectionModel()->hasSelection()) << "nothing shown as selected until the user selects";
    }

    // Three light green value cells in decisionGrid, nothing else coloured.
    GridModel* m2 = form.decisionGrid->Model();
    for (int r = 1; r < m2->GridRows(); ++r) {
        // Overall accuracy and the two error rates.
        const bool green = r == 10 || r == 11 || r == 12;
        EXPECT_EQ(m2->CellBackground(1, r), green ? QColor(0xDF, 0xFE, 0xDE) : QColor()) << r;
    }
}

// Never part of a number: a text wider than its cell is drawn in a smaller
// font; one too wide even at the smallest size widens its column, which
// narrows again to its chosen width (the design's or the user's) once the
// text is gone.
TEST(ResultGrids, DrawEveryTextWholeWideningAColumnWhereNeeded) {
    ResultGrid grid(3, 4, {"Estimate", "Method"}, {"Statistic", "A", "B", "C"}, {120, 100, 90}, {24, 20, 20, 20});
    GridModel* m = grid.Model();
    const auto drawnWhole = [&](int column, int row) {
        const QString& text = m->CellText(column, row);
        return QFontMetrics(grid.CellFont(column, row)).horizontalAdvance(text) <=
               grid.GridColumnWidth(column) - 2 * ResultGrid::kTextMargin;
    };
    struct Case {
        const char* text;
        bool smaller;  // drawn below the grid's font size
        bool wider;    // the column widened
    };
    const Case cases[] = {{"0.7692", false, false},
                          {"1000000000.0000", true, false},
                          {"1000000000000000000.0000", true, true},
                          {"Invalid", false, false},
                          {"-0.0000", false, false}};
    const int design = grid.GridColumnWidth(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m->SetCellText(1, 2, c.text);
        EXPECT_TRUE(drawnWhole(1, 2));
        EXPECT_EQ(grid.CellFont(1, 2).pixelSize() < grid.font().pixelSize(), c.smaller);
        EXPECT_GE(grid.CellFont(1, 2).pixelSize(), ResultGrid::kSmallestCellPixels);
        EXPECT_EQ(grid.GridColumnWidth(1) > design, c.wider);
    }
    EXPECT_EQ(grid.GridColumnWidth(2), 90) << "only the column of the text";

    // Two wide texts: the column fits the wider, and stays wide while either remains.
    m->SetCellText(1, 1, "1000000000000000000.0000");
    m->SetCellText(1, 3, "100000000000000000000000000.0000");
    EXPECT_TRUE(drawnWhole(1, 1));
    EXPECT_TRUE(drawnWhole(1, 3));
    const int widest = grid.GridColumnWidth(1);
    m->SetCellText(1, 3, "");
    EXPECT_LT(grid.GridColumnWidth(1), widest);
    EXPECT_GT(grid.GridColumnWidth(1), design);
    m->SetCellText(1, 1, "0.5");
    EXPECT_EQ(grid.GridColumnWidth(1), design);

    // A column the user widened keeps that width as its own.
    grid.horizontalHeader()->resizeSection(1, 160);
    m->SetCellText(2, 1, "a method named at some length, wider than the column");
    EXPECT_GT(grid.GridColumnWidth(2), 160);
    EXPECT_TRUE(drawnWhole(2, 1));
    m->SetCellText(2, 1, "Wilson score");
    EXPECT_EQ(grid.GridColumnWidth(2), 160);
}

}  // namespace
}  // namespace quorvane::testing
