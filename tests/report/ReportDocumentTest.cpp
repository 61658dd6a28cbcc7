// The report document: its paragraphs and tables, their texts, style
// numbers, backgrounds and widths, the red rule, the date line and rebuilding.

#include <QElapsedTimer>
#include <QTextTable>
#include <memory>

#include "ReportSupport.h"
#include "engine/ResultText.h"
#include "report/ReportDate.h"

namespace quorvane::testing {
namespace {

namespace rs = report_styles;

// How each text style looks, written out here rather than read from the
// program's style table, so that a wrong entry there shows.
struct Look {
    // The font family is compared as plain text with the paragraph's family, and points as an
    // exact double, which holds because every size here is a whole number.
    const char* family;
    double points;
    bool bold, italic;
    // A default-constructed QColor stands for no colour at all; every entry leaves background that
    // way except the last, which asks for white behind crimson text.
    QColor colour, background;
};
// Crimson is shared by three entries (Heading, Jump 1 and red 11) and navy by two, so one constant
// keeps their colours identical.
const QColor kCrimson(0xF7, 0x15, 0x4B);
const QColor kNavy(0, 0, 0x80);
// The table is indexed by the numeric value of report_styles::TextStyle, so its order must follow
// that enum's numbers and each style's number must lie from 0 to 9.
const Look kLooks[] = {
    {"Calibri", 11, false, false, Qt::black, {}},             // 0 Normal text
    {"Calibri", 14, true, false, kCrimson, {}},               // 1 Heading
    {"Calibri", 11, true, false, kNavy, {}},                  // 2 Subheading
    {"Calibri", 11, false, false, QColor(0, 0, 0xFF), {}},    // 3 Keywords
    {"Calibri", 11, true, false, kCrimson, {}},               // 4 Jump 1
    {"Arial", 10, false, true, QColor(0, 0x80, 0), {}},       // 5 Jump 2
    {"Calibri", 14, true, false, Qt::black, {}},              // 6 Main Heading_black
    {"Calibri", 11, true, false, Qt::black, {}},              // 7 black 11 bold
    {"Calibri", 11, false, false, kNavy, {}},                 // 8 navy 11
    {"Calibri", 11, false, false, kCrimson, Qt::white},       // 9 red 11
};

// The paragraph carries text style `style` and is drawn as that style looks.
void ExpectStyle(const Paragraph& p, rs::TextStyle style) {
    // The paragraph's text is converted once and streamed after each expectation, so a failure
    // names the paragraph it came from.
    const std::string what = p.text.toStdString();
    EXPECT_EQ(p.textStyle, static_cast<int>(style)) << what;
    const Look& look = kLooks[static_cast<std::size_t>(style)];
    EXPECT_EQ(p.family, look.family) << what;
    EXPECT_EQ(p.points, look.points) << what;
    EXPECT_EQ(p.bold, look.bold) << what;
    EXPECT_EQ(p.italic, look.italic) << what;
    EXPECT_EQ(p.colour, look.colour) << what;
    EXPECT_EQ(p.background, look.background) << what;
}

// Checks that the item is a paragraph with the given text, text style and paragraph style; the
// alignment follows from the paragraph style, centred for Centered and left for every other value.
// The ASSERT leaves only this helper, so the calling test goes on to its next check.
void ExpectParagraph(const Item& item, const QString& text, rs::TextStyle textStyle, rs::ParagraphStyle paragraphStyle) {
    const auto* p = std::get_if<Paragraph>(&item);
    ASSERT_NE(p, nullptr) << "expected the paragraph " << text.toStdString();
    EXPECT_EQ(p->text, text);
    ExpectStyle(*p, textStyle);
    EXPECT_EQ(p->paragraphStyle, static_cast<int>(paragraphStyle)) << text.toStdString();
    EXPECT_EQ(p->alignment, paragraphStyle == rs::ParagraphStyle::Centered ? Qt::AlignHCenter : Qt::AlignLeft) << text.toStdString();
}

// Returns the table so callers can inspect its cells, or nullptr when the item is a paragraph; it
// uses EXPECT and an early return because gtest's ASSERT macros need a void function. Every table
// must also carry the item-name property "cell 1".
QTextTable* ExpectTable(const Item& item, int rows, int columns) {
    auto* const* t = std::get_if<QTextTable*>(&item);
    EXPECT_NE(t, nullptr) << "expected a table";
    if (!t) return nullptr;
    EXPECT_EQ((*t)->rows(), rows);
    EXPECT_EQ((*t)->columns(), columns);
    EXPECT_EQ((*t)->format().property(rs::kItemNameProperty).toString(), "cell 1");
    return *t;
}

// Collects each column's width as an int, truncating the raw value (155.0 becomes 155), and fails
// any constraint that is not a fixed length; a table with no constraints gives an empty vector.
std::vector<int> ColumnWidths(QTextTable* t) {
    std::vector<int> out;
    for (const QTextLength& l : t->format().columnWidthConstraints()) {
        EXPECT_EQ(l.type(), QTextLength::FixedLength);
        out.push_back(static_cast<int>(l.rawValue()));
    }
    return out;
}

TEST(ReportDocument, HasTheDateTitleAndThreeTablesInOrder) {
    ReportFixture f;
    const std::vector<Item> items = TopLevelItems(f.Build());
    // Items 0 to 14 are read below, so at least fifteen must exist before any indexing; the
    // sixteenth is guarded separately further on.
    ASSERT_GE(items.size(), 15u);
    // The date line shows the report time 21:05 on 5 March 2021 in the twelve-hour form, "9:05
    // pm".
    ExpectParagraph(items[0], "Friday 5, March, 2021  - 9:05 pm", rs::TextStyle::Date, rs::ParagraphStyle::Left);
    ExpectParagraph(items[1], " ", rs::TextStyle::Body, rs::ParagraphStyle::Left);
    ExpectParagraph(items[2], "Quorvane " QUORVANE_VERSION " Results Report", rs::TextStyle::Title, rs::ParagraphStyle::Centered);
    ExpectParagraph(items[3], " ", rs::TextStyle::Body, rs::ParagraphStyle::Left);
    ExpectParagraph(items[4], "Observed Frequencies", rs::TextStyle::TableHeading, rs::ParagraphStyle::Left);
    ExpectTable(items[5], 4, 4);
    ExpectParagraph(items[6], " ", rs::TextStyle::Body, rs::ParagraphStyle::Left);
    // Unlike the other three table headings, the expected-frequencies heading carries the
    // Probability style.
    ExpectParagraph(items[7], "Expected Frequencies", rs::TextStyle::Probability, rs::ParagraphStyle::Left);
    ExpectTable(items[8], 4, 4);
    ExpectParagraph(items[9], " ", rs::TextStyle::Body, rs::ParagraphStyle::Left);
    ExpectParagraph(items[10], "Summary Results", rs::TextStyle::TableHeading, rs::ParagraphStyle::Left);
    ExpectTable(items[11], 29, 3);
    ExpectParagraph(items[12], " ", rs::TextStyle::Body, rs::ParagraphStyle::Left);
    ExpectParagraph(items[13], "Interval Estimates and Exact Tests (95% confidence)", rs::TextStyle::TableHeading, rs::ParagraphStyle::Left);
    // One header row above kIntervalRowCount statistic rows, in five columns.
    ExpectTable(items[14], kIntervalRowCount + 1, 5);
    ASSERT_GE(items.size(), 16u);
    // The prevalence 0.4333 is the same figure the summary table shows as its Base Rate.
    ExpectParagraph(items[15], "Predictive values at prevalence: the study's own, 0.4333", rs::TextStyle::Body, rs::ParagraphStyle::Left);
    // Nothing but the empty paragraph every document ends with.
    for (std::size_t i = 16; i < items.size(); ++i) {
        const auto* p = std::get_if<Paragraph>(&items[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->text.isEmpty());
    }
}

// A level with a decimal is stated whole in the heading and the limits'
// headers (97.5 %, not 97 %).
TEST(ReportDocument, IntervalHeadingStatesAFractionalLevelWhole) {
    ReportFixture f;
    IntervalOptions options;
    // The level is kept in tenths of a percent, so 975 is 97.5 %.
    options.levelTenths = 975;
    // Changing the interval choices on the main window alters the next report build, here the
    // heading and the two limit headers.
    f.w.mainWindow.IntervalChoicesChanged(options);
    const auto items = TopLevelItems(f.Build());
    ASSERT_GE(items.size(), 15u);
    ExpectParagraph(items[13], "Interval Estimates and Exact Tests (97.5% confidence)", rs::TextStyle::TableHeading,
                    rs::ParagraphStyle::Left);
    QTextTable* const* table = std::get_if<QTextTable*>(&items[14]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CellParagraph(*table, 0, 2).text, "Lower 97.5%");
    EXPECT_EQ(CellParagraph(*table, 0, 3).text, "Upper 97.5%");
    // Restores the default options, as the interval-table test also does at its end.
    f.w.mainWindow.IntervalChoicesChanged(IntervalOptions{});
}

TEST(ReportDocument, FrequencyTablesCopyTheEntriesVerbatim) {
    // Unequal row and column totals, so that a swapped margin shows.
    ReportFixture f("10", "5", "3", "20");
    const std::vector<QTextTable*> tables = Tables(f.Build());
    // Four tables in document order: observed, expected, summary and interval; only the first two
    // are checked here.
    ASSERT_EQ(tables.size(), 4u);
    struct Cell {
        int row, column;
        const char* observed;
        rs::TextStyle observedStyle;
        const char* expected;
        rs::TextStyle expectedStyle;
    };
    // With counts 10, 5, 3, 20 the row totals are 15 and 23, the column totals 13 and 25, and N is
    // 38; each expected cell is row total times column total over N, e.g. A = 15 × 13 / 38 =
    // 5.1316 and D = 23 × 25 / 38 = 15.1316.
    const Cell cells[] = {
        {0, 0, "", rs::TextStyle::Body, "", rs::TextStyle::Body},  // empty: no style checked
        {0, 1, "Yes/Agree/Success", rs::TextStyle::TableHeading, "Yes/Agree/Success", rs::TextStyle::TableHeading},
        {0, 2, "No/Disagree/Fail", rs::TextStyle::TableHeading, "No/Disagree/Fail", rs::TextStyle::TableHeading},
        {0, 3, "Totals", rs::TextStyle::Total, "Totals", rs::TextStyle::Total},
        {1, 0, "Yes/Agree/Success", rs::TextStyle::TableHeading, "Yes/Agree/Success", rs::TextStyle::TableHeading},
        {2, 0, "No/Disagree/Fail", rs::TextStyle::TableHeading, "No/Disagree/Fail", rs::TextStyle::TableHeading},
        {3, 0, "Totals", rs::TextStyle::Total, "Totals", rs::TextStyle::Total},
        {1, 1, "10", rs::TextStyle::Body, "   5.1316", rs::TextStyle::Probability},
        {1, 2, "5", rs::TextStyle::Body, "   9.8684", rs::TextStyle::Probability},
        {2, 1, "3", rs::TextStyle::Body, "   7.8684", rs::TextStyle::Probability},
        {2, 2, "20", rs::TextStyle::Body, "  15.1316", rs::TextStyle::Probability},
        {3, 1, "13", rs::TextStyle::Total, "13", rs::TextStyle::Subheading},
        {3, 2, "25", rs::TextStyle::Total, "25", rs::TextStyle::Subheading},
        {1, 3, "15", rs::TextStyle::Total, "15", rs::TextStyle::Subheading},
        {2, 3, "23", rs::TextStyle::Total, "23", rs::TextStyle::Subheading},
        {3, 3, "38", rs::TextStyle::TableHeading, "38", rs::TextStyle::TableHeading},
    };
    // t = 0 is the observed table and t = 1 the expected one; both use four fixed 155-wide columns
    // and the same header cells.
    for (int t = 0; t < 2; ++t) {
        const bool expected = t == 1;
        EXPECT_EQ(ColumnWidths(tables[t]), (std::vector<int>{155, 155, 155, 155}));
        for (const Cell& c : cells) {
            SCOPED_TRACE(::testing::Message() << (expected ? "expected" : "observed") << " " << c.row << "," << c.column);
            const Paragraph p = CellParagraph(tables[t], c.row, c.column);
            EXPECT_EQ(p.text, expected ? c.expected : c.observed);
            // Only non-empty texts are styled: dereferencing the chosen string tests its first
            // character, so the empty corner cell skips the style and alignment checks.
            if (*(expected ? c.expected : c.observed)) {
                ExpectStyle(p, expected ? c.expectedStyle : c.observedStyle);
                EXPECT_EQ(p.paragraphStyle, static_cast<int>(rs::ParagraphStyle::Centered));
                EXPECT_EQ(p.alignment, Qt::AlignHCenter);
            }
            // Only the four category labels, two row headers and two column headers, are pale
            // blue; the totals and the corner have no background.
            const bool paleBlue = (c.column == 0 && (c.row == 1 || c.row == 2)) ||
                                  (c.row == 0 && (c.column == 1 || c.column == 2));
            EXPECT_EQ(CellBackground(tables[t], c.row, c.column),
                      paleBlue ? QColor(0xea, 0xee, 0xff) : QColor());
        }
    }
}

// A count pasted with absurdly many characters is shown shortened, and the
// report still opens at once.
TEST(ReportDocument, AHugeCountEntryIsShortenedAndLaidOutAtOnce) {
    // A count of 100,001 characters whose value is only 7.
    const std::string huge = std::string(100000, '0') + "7";
    ReportFixture f(huge.c_str(), "5", "3", "12");
    QElapsedTimer clock;
    clock.start();
    const QTextDocument& doc = f.Build();
    // Laying out a clone at a width of 815 forces the full layout that the timer must also cover,
    // without touching the report's own document.
    std::unique_ptr<QTextDocument> laidOut(doc.clone());
    laidOut->setTextWidth(815);
    const double height = laidOut->size().height();
    // Both the build and the layout must finish within one second.
    EXPECT_LT(clock.elapsed(), 1000) << "the long entry took " << clock.elapsed() << " ms (seconds before)";
    // A height over 500 shows the clone was really laid out with all its tables.
    EXPECT_GT(height, 500);
    const QString shown = CellParagraph(Tables(doc)[0], 1, 1).text;
    // The shortened text keeps the first 19 and the last 19 characters around one ellipsis
    // (U+2026), 39 characters in all, so the final 7 stays visible.
    EXPECT_EQ(shown, QString(19, '0') + QChar(0x2026) + QString(18, '0') + "7");
    // The first column's total is 7 + 3 = 10, computed from the count's value rather than copied
    // from its long text.
    EXPECT_EQ(CellParagraph(Tables(doc)[0], 3, 1).text, "10") << "margins are the computed ones";
}

// The observed table always belongs with the statistics beside it: a refused
// entry, an edit without Compute or a failed computation never mixes tables.
TEST(ReportDocument, ShowsTheTableItsStatisticsBelongTo) {
    ReportFixture f("10", "5", "3", "20");
    // Rebuilds the report on every call and joins the observed table's nine number cells: the four
    // counts, the two column totals, the two row totals and the grand total.
    const auto observed = [&] {
        QTextTable* t = Tables(f.Build())[0];
        QStringList texts;
        for (auto [r, c] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}) {
            texts << CellParagraph(t, r, c).text;
        }
        return texts.join(u',');
    };
    const auto expectedA = [&] { return CellParagraph(Tables(f.Build())[1], 1, 1).text; };
    // For 10, 5, 3, 20: column totals 13 and 25, row totals 15 and 23, and N = 38.
    const QString computed = "10,5,3,20,13,25,15,23,38";
    ASSERT_EQ(observed(), computed);
    ASSERT_EQ(expectedA(), "   5.1316");

    // A negative count, refused after the margins were shown.
    {
        ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
        f.Compute("-5", "5", "3", "20");
        // Handled() confirms the refusal message box appeared and was answered.
        ASSERT_TRUE(ok.Handled());
    }
    // The refused entry's first row gives -5 + 5 = 0 on the main window, while the report keeps
    // the last accepted table.
    ASSERT_EQ(f.w.mainWindow.marginAB->text(), "0") << "the main window shows the refused margins";
    EXPECT_EQ(observed(), computed);
    EXPECT_EQ(expectedA(), "   5.1316");

    // An edit without Compute, and an entry that is not a number.
    f.w.mainWindow.countA->setText("99");
    f.w.mainWindow.countC->setText("abc");
    EXPECT_EQ(observed(), computed);

    // A computation that fails after accepting its counts owns the window:
    // the report shows its counts and the expected frequencies it reached.
    f.w.mainWindow.SetErrorHandler([](const QString&) {});
    f.Compute("0", "5", "0", "4");
    // Counts 0, 5, 0, 4 give column totals 0 and 9, row totals 5 and 4 and N = 9, so expected A is
    // 5 × 0 / 9 = 0.
    EXPECT_EQ(observed(), "0,5,0,4,0,9,5,4,9");
    EXPECT_EQ(expectedA(), "   0.0000");
    // The summary's first value cell is empty: the failed computation wrote no chi-square, and the
    // earlier table's value does not remain.
    EXPECT_EQ(CellParagraph(Tables(f.Build())[2], 1, 1).text, "") << "no chi-square of the earlier table";
}

// One summary row as expected in the report: its row index, label, value text and probability
// text.
struct SummaryLine {
    int row;
    const char* label;
    const char* value;
    const char* probability;  // nullptr: never written
};

TEST(ReportDocument, SummaryTableCopiesTheGridsRowByRow) {
    ReportFixture f;
    QTextTable* t = Tables(f.Build())[2];
    // Three fixed columns, 375 + 120 + 120 = 615 wide in all, the same total as the interval
    // table's five columns.
    EXPECT_EQ(ColumnWidths(t), (std::vector<int>{375, 120, 120}));
    const char* headers[] = {"Coefficient", "Value", "Probability"};
    for (int c = 0; c < 3; ++c) {
        const Paragraph p = CellParagraph(t, 0, c);
        EXPECT_EQ(p.text, headers[c]);
        ExpectStyle(p, rs::TextStyle::TableHeading);
        EXPECT_EQ(CellBackground(t, 0, c), QColor(0xff, 0xff, 0xd7));
    }
    // Value texts are compared exactly, leading blanks included, since their widths differ from
    // row to row ("   6.6516" against "  6.9464").
    const SummaryLine lines[] = {
        {1, "Pearson Chi-Square ", "   6.6516", "0.0099068"},
        {2, "Likelihood Ratio ", "  6.9464", "0.0083988"},
        {3, "Pearson r/Phi ", "  0.4709", "0.0099068"},
        {4, "Phi/Phi-Max ", "  0.5385", ""},
        {5, "Yule's Q (Gamma) ", "  0.7778", "0.0000033"},
        {6, "Jaccard ", "  0.5556", ""},
        {7, "G-Index (Hamman) ", "  0.4667", ""},
        {8, "Bennett's B-Index ", "  0.4097", ""},
        {9, "Cohen's Kappa ", "  0.4667", ""},
        {10, "Cohen d' Effect size ", "  1.2722", nullptr},
        {11, "Estimated Pearson r from d' ", "  0.5333", nullptr},
        {12, "Base Rate ", "0.4333", nullptr},
        {13, "Improvement Over Chance (IOC)", " 23.33%", nullptr},
        {14, "Relative Improvement Over Chance (RIOC)", " 53.85%", nullptr},
        {15, "Sensitivity ", "0.7692", nullptr},
        {16, "Sensitivity Quality ", "0.5385", nullptr},
        {17, "Specificity ", "0.7059", nullptr},
        {18, "Specificity Quality", "0.4118", nullptr},
        {19, "Positive Power to Predict (PPP, PPV, PVP) ", "0.6667", nullptr},
        {20, "Negative Power to Predict (NPP, NPV, PVN) ", "0.8000", nullptr},
        {21, "Selection Ratio or Level (Q) ", "0.5000", nullptr},
        {22, "Overall Classification Accuracy ", "0.7333", nullptr},
        {23, "False Positive Rate (False Alarm) ", "  0.2941", nullptr},
        {24, "False Negative Rate ", "  0.2308", nullptr},
        {25, "Odds of Outcome given treatment (predicted) ", "  2.0000", nullptr},
        {26, "Odds of Outcome NOT given treatment (or not predicted) ", "  0.2500", nullptr},
        {27, "Odds Ratio", "  8.0000", nullptr},
        {28, "Relative Risk", "  3.3333", nullptr},
    };
    for (const SummaryLine& l : lines) {
        SCOPED_TRACE(l.row);
        const Paragraph label = CellParagraph(t, l.row, 0);
        EXPECT_EQ(label.text, l.label);
        ExpectStyle(label, rs::TextStyle::RowLabel);
        const Paragraph value = CellParagraph(t, l.row, 1);
        EXPECT_EQ(value.text, l.value);
        ExpectStyle(value, rs::TextStyle::Body);
        const Paragraph prob = CellParagraph(t, l.row, 2);
        // A nullptr or an empty probability both expect an empty cell; they differ only in whether
        // the style is checked.
        EXPECT_EQ(prob.text, l.probability ? l.probability : "");
        // (An empty paragraph carries no text of its own to style.)
        if (l.probability && *l.probability) ExpectStyle(prob, rs::TextStyle::Probability);
        // Three bands shade whole rows across all three columns: 3 to 9, 15 to 19 and 23 to 26.
        const bool band = (l.row >= 3 && l.row <= 9) || (l.row >= 15 && l.row <= 19) ||
                          (l.row >= 23 && l.row <= 26);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(CellBackground(t, l.row, c), band ? QColor(0xec, 0xf3, 0xff) : QColor()) << c;
        }
    }
}

// One parameter set: a name for the test, the four counts A, B, C, D in the order the fixture
// takes them, and the summary rows whose value must be crimson.
struct RedCase {
    const char* name;
    const char* counts[4];
    std::vector<int> redRows;  // every other value cell is style 0
};

// A value-parameterized gtest fixture; each RedCase in the instantiation below becomes its own
// test.
class RedRuleTest : public ::testing::TestWithParam<RedCase> {};

TEST_P(RedRuleTest, ValueIsCrimsonExactlyWhenItsFieldIsNegative) {
    const RedCase& c = GetParam();
    ReportFixture f(c.counts[0], c.counts[1], c.counts[2], c.counts[3]);
    QTextTable* t = Tables(f.Build())[2];
    // Rows 1 to 28 are every data row of the 29-row summary table; the header row is left out.
    for (int row = 1; row <= 28; ++row) {
        const bool red = std::find(c.redRows.begin(), c.redRows.end(), row) != c.redRows.end();
        const Paragraph value = CellParagraph(t, row, 1);
        SCOPED_TRACE(::testing::Message() << "row " << row);
        // The style is checked only in the value column; the probability column is not examined
        // here.
        ExpectStyle(value, red ? rs::TextStyle::Negative : rs::TextStyle::Body);
    }
}

// The name generator turns each case's name into the test name, so names must keep to letters,
// digits and underscores as gtest requires. For 2, 8, 8, 2 phi is (2 × 2 − 8 × 8) / √(10 × 10 × 10
// × 10) = −60 / 100 = −0.6, the first red row.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedRuleTest,
    ::testing::Values(
        // Negative phi and everything that follows it; Jaccard is never negative,
        // and the decision rows are never red.
        RedCase{"negative_2_8_8_2", {"2", "8", "8", "2"}, {3, 4, 5, 7, 8, 9, 10, 13, 14}},
        // Phi of -2.5e-5 shows as " -0.0000" and is still crimson.
        RedCase{"rounds_to_zero_10000_10001_10000_10000",
                {"10000", "10001", "10000", "10000"},
                {3, 4, 5, 7, 8, 9, 10, 13, 14}},
        // Exact zeros (phi, phi/phi-max, Q, kappa, d', IOC) are not negative.
        RedCase{"exact_zero_1_2_2_4", {"1", "2", "2", "4"}, {}},
        // Yule's Q is "Invalid": the field holds the selection ratio, never negative.
        RedCase{"yule_invalid_0_5_3_12", {"0", "5", "3", "12"}, {3, 4, 8, 9, 10, 13, 14}},
        // No association, but phi/phi-max is stored as about -7e-18: its row
        // reads its own field (crimson), not phi's (exactly 0).
        RedCase{"phi_max_own_sign_1_4_2_8", {"1", "4", "2", "8"}, {4}}),
    [](const ::testing::TestParamInfo<RedCase>& info) { return std::string(info.param.name); });

TEST(ReportDocument, IntervalTableShowsTheSectionOfTheSameComputation) {
    // 0, 5, 3, 12: a zero cell (0.5 added), a negative kappa, p-values.
    ReportFixture f("0", "5", "3", "12");
    QTextTable* t = Tables(f.Build())[3];
    // Five fixed columns summing to 615, matching the summary table's total width.
    EXPECT_EQ(ColumnWidths(t), (std::vector<int>{215, 75, 75, 75, 175}));
    const char* headers[] = {"Statistic", "Estimate", "Lower 95%", "Upper 95%", "Method"};
    for (int c = 0; c < 5; ++c) {
        const Paragraph p = CellParagraph(t, 0, c);
        EXPECT_EQ(p.text, headers[c]);
        ExpectStyle(p, rs::TextStyle::TableHeading);
        EXPECT_EQ(CellBackground(t, 0, c), QColor(0xff, 0xff, 0xd7));
    }
    // One interval row: its index, label, the estimate, lower and upper texts, their style and the
    // method text.
    struct Line {
        int row;
        const char* label;
        const char* texts[3];
        rs::TextStyle style;  // of the number cells that are not empty; Negative: red below zero, else normal
        const char* method;
    };
    // Worked from 0, 5, 3, 12: sensitivity is 0 / 3 = 0, specificity 12 / 17 = 0.7059 so Youden's
    // J is 0 + 0.7059 − 1 = −0.2941, the risk difference is 0/5 − 3/15 = −0.2, and the number
    // needed to treat is 1 / −0.2 = −5.
    const Line lines[] = {
        {1, "Sensitivity (TPR) ", {"0.0000", "0.0000", "0.5615"}, rs::TextStyle::Body, "Wilson score"},
        {7, "Positive Likelihood Ratio (LR+) ", {"  0.4091", "  0.0279", "  5.9947"}, rs::TextStyle::Body,
         "Log method (Simel), 0.5 added"},
        {11, "Cohen's Kappa ", {" -0.2308", " -0.4140", " -0.0475"}, rs::TextStyle::Negative, "Fleiss-Cohen-Everitt SE"},
        {12, "Youden's J ", {" -0.2941", "", ""}, rs::TextStyle::Negative, ""},
        {15, "Fisher's Exact Test ", {"0.5394737", "", ""}, rs::TextStyle::Probability, "two-sided"},
        {17, "McNemar's Test (B vs C) ", {"0.7265625", "", ""}, rs::TextStyle::Probability, "exact binomial, two-sided"},
        {18, "Risk Difference (A/(A+B) - C/(C+D)) ", {" -0.2000", " -0.4519", "  0.2534"}, rs::TextStyle::Negative,
         "Newcombe hybrid score"},
        {19, "Number Needed to Treat (1/RD) ", {" -5.0000", "  3.9467", " -2.2131"}, rs::TextStyle::Negative,
         "Altman; interval includes infinity"},
        {20, "Attributable Fraction (Exposed) ", {" -1.6250", "-42.6324", "  0.8421"}, rs::TextStyle::Negative,
         "from the Katz RR interval, 0.5 added"},
        {21, "Yates Chi-Square ", {"  0.1307", "", ""}, rs::TextStyle::Body, ""},
        {22, "Yates Chi-Square p ", {"0.7176878", "", ""}, rs::TextStyle::Probability, "chi-square, 1 df"},
        {23, "Fisher's Exact Test (OR > 1) ", {"1.0000000", "", ""}, rs::TextStyle::Probability, "one-sided"},
        {24, "Fisher's Exact Test (OR < 1) ", {"0.3991228", "", ""}, rs::TextStyle::Probability, "one-sided"},
        {25, "Odds Ratio (conditional MLE) ", {"  0.0000", "  0.0000", "  7.7526"}, rs::TextStyle::Body,
         "conditional MLE, exact"},
        {26, "Odds Ratio (mid-p exact interval) ", {"  0.0000", "  0.0000", "  5.3539"}, rs::TextStyle::Body, "mid-p exact"},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.label);
        const Paragraph label = CellParagraph(t, l.row, 0);
        EXPECT_EQ(label.text, l.label);
        ExpectStyle(label, rs::TextStyle::RowLabel);
        for (int c = 0; c < 3; ++c) {
            const Paragraph p = CellParagraph(t, l.row, c + 1);
            EXPECT_EQ(p.text, l.texts[c]);
            // A number counts as negative when its text, leading blanks removed, begins with a
            // minus sign.
            const bool negative = QString::fromLatin1(l.texts[c]).trimmed().startsWith(QLatin1Char('-'));
            // In Negative rows each non-negative number must be Body instead: in the
            // number-needed-to-treat row the lower limit "  3.9467" is normal while " -5.0000" and
            // " -2.2131" are crimson. Empty cells are not styled.
            if (*l.texts[c]) ExpectStyle(p, l.style == rs::TextStyle::Negative && !negative ? rs::TextStyle::Body : l.style);
        }
        // The method cell is compared even when empty, so rows without a method must have an empty
        // fifth cell.
        EXPECT_EQ(CellParagraph(t, l.row, 4).text, l.method);
    }
    // Every row from 1 to kIntervalRowCount is checked for shading in its label column, including
    // rows the list above does not name.
    for (int row = 1; row <= kIntervalRowCount; ++row) {
        // Every other group on a band: the ratios, the exact tests, Yates and
        // the one-sided tests, the predictive values at prevalence.
        const bool band =
            (row >= 7 && row <= 10) || (row >= 15 && row <= 17) || (row >= 21 && row <= 24) || row >= 27;
        EXPECT_EQ(CellBackground(t, row, 0), band ? QColor(0xec, 0xf3, 0xff) : QColor()) << row;
    }

    // A refused entry afterwards changes nothing in the report's section.
    {
        ModalAnswer ok([](QWidget* box) { ClickButton(box, "OK"); });
        f.Compute("-1", "5", "3", "12");
    }
    // Kappa still shows the value from 0, 5, 3, 12, so the refused -1 entry did not reach the
    // section.
    EXPECT_EQ(CellParagraph(Tables(f.Build())[3], 11, 1).text, " -0.2308");

    // Another level and method, chosen in the interval window: the last
    // accepted table's section at 99 %, with Clopper-Pearson limits.
    IntervalOptions chosen;
    // 990 tenths is 99 %; with Clopper-Pearson chosen for proportions, the sensitivity row's
    // method reads "Clopper-Pearson exact".
    chosen.levelTenths = 990;
    chosen.proportions = ProportionMethod::ClopperPearson;
    f.w.mainWindow.IntervalChoicesChanged(chosen);
    const QTextDocument& doc = f.Build();
    t = Tables(doc)[3];
    EXPECT_EQ(CellParagraph(t, 0, 2).text, "Lower 99%");
    EXPECT_EQ(CellParagraph(t, 0, 3).text, "Upper 99%");
    EXPECT_TRUE(doc.toPlainText().contains("Interval Estimates and Exact Tests (99% confidence)"));
    EXPECT_EQ(CellParagraph(t, 1, 4).text, "Clopper-Pearson exact");
    // The same counts and options computed directly give the expected upper-limit text, which the
    // report's first interval row must match.
    const IntervalSection expected = ComputeIntervals(0, 5, 3, 12, chosen);
    EXPECT_EQ(CellParagraph(t, 1, 3).text, QString::fromStdString(IntervalText(kIntervalRows[0], expected.rows[0].upper, true).String()));
    EXPECT_EQ(CellParagraph(t, 11, 1).text, " -0.2308") << "the same table";
    f.w.mainWindow.IntervalChoicesChanged(IntervalOptions{});  // the next test starts from the defaults
}

// The report reads its source and nothing else: here a source filled by
// hand, whose texts and record signs the document must follow.
TEST(ReportDocument, ReadsOnlyItsSource) {
    // A snapshot filled field by field and handed to a report window of its own, with no main
    // window involved.
    ReportSnapshot source;
    source.SetEntryText(Entry::CountA, "41");
    source.SetEntryText(Entry::TotalN, "99");
    source.SetEntryText(Entry::ExpectedD, "   7.0000");
    source.SetCellText(Grid::Coefficients, 0, 3, "Pearson r/Phi ");
    source.SetCellText(Grid::Coefficients, 1, 3, "  0.1000");
    source.SetCellText(Grid::Decisions, 1, 17, "Infinite");
    TableStats stats;
    stats.kept[GridIndex("phi")] = -0.1;  // the sign, not the text, makes the value crimson
    source.SetStats(stats);
    ReportWindow report(&source);
    // A fixed clock makes the date line independent of when the test runs.
    report.SetClock([] { return QDateTime(QDate(2021, 3, 5), QTime(21, 5)); });
    report.FormActivate();
    const std::vector<QTextTable*> tables = Tables(*report.Document());
    // Three tables only: this snapshot yields no interval table.
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(CellParagraph(tables[0], 1, 1).text, "41");
    // TotalN fills the grand-total corner of both frequency tables.
    EXPECT_EQ(CellParagraph(tables[0], 3, 3).text, "99");
    EXPECT_EQ(CellParagraph(tables[1], 3, 3).text, "99");
    EXPECT_EQ(CellParagraph(tables[1], 2, 2).text, "   7.0000");
    EXPECT_EQ(CellParagraph(tables[2], 3, 0).text, "Pearson r/Phi ");
    const Paragraph phi = CellParagraph(tables[2], 3, 1);
    EXPECT_EQ(phi.text, "  0.1000");
    // Crimson although the text shows a positive number, because the kept phi is negative.
    ExpectStyle(phi, rs::TextStyle::Negative);
    // Decisions grid row 17 appears as summary row 28, the Relative Risk line, in the value
    // column.
    EXPECT_EQ(CellParagraph(tables[2], 28, 1).text, "Infinite");
}

TEST(ReportDocument, SecondActivationRebuildsFromScratch) {
    ReportFixture f;
    f.Build();
    // New counts between two builds; the second build must replace everything from the first.
    f.Compute("2", "8", "8", "2");
    // A clock one minute later, so the date line shows which build is on screen.
    f.w.reportWindow.SetClock([] { return QDateTime(QDate(2021, 3, 5), QTime(21, 6)); });
    const QTextDocument& doc = f.Build();
    const std::vector<Item> items = TopLevelItems(doc);
    ExpectParagraph(items[0], "Friday 5, March, 2021  - 9:06 pm", rs::TextStyle::Date, rs::ParagraphStyle::Left);
    EXPECT_EQ(Tables(doc).size(), 4u);
    // 6.6516 is the first build's chi-square, so finding it would mean old content survived the
    // rebuild.
    EXPECT_FALSE(doc.toPlainText().contains("6.6516")) << "nothing of the first build is left";
    EXPECT_EQ(doc.toPlainText().count("Quorvane " QUORVANE_VERSION " Results Report"), 1);
    // For 2, 8, 8, 2 the Pearson chi-square is 20 × (4 − 64)² / (10 × 10 × 10 × 10) = 72000 /
    // 10000 = 7.2.
    EXPECT_EQ(CellParagraph(Tables(doc)[2], 1, 1).text, "   7.2000");
}

TEST(ReportDocument, IsBuiltEachTimeTheWindowIsShown) {
    ReportFixture f;
    int shown = 0;
    for (int i = 0; i < 2; ++i) {
        // Each pass gets its own clock, 9:00 then 9:01 in the morning, so the check shows the
        // document was built anew for each showing.
        f.w.reportWindow.SetClock([i] { return QDateTime(QDate(2021, 3, 5), QTime(9, i)); });
        // Runs when the report opens modally: it counts the showing, reads the date at the
        // document's start and rejects the dialog so ReportClick returns.
        ModalAnswer answer([&](QWidget* modal) {
            ++shown;
            EXPECT_TRUE(f.w.reportWindow.Document()->toPlainText().startsWith(
                QStringLiteral("Friday 5, March, 2021  - 9:0%1 am").arg(i)));
            static_cast<QDialog*>(modal)->reject();
        });
        f.w.mainWindow.ReportClick();
    }
    // Two clicks, two showings, each with a newly built document.
    EXPECT_EQ(shown, 2);
}

// One locale case: language and territory for QLocale, a time on the fixed date, and the exact
// line expected.
struct DateCase {
    QLocale::Language language;
    QLocale::Territory territory;
    QTime time;
    const char* expected;
};

TEST(ReportDate, FollowsTheLocaleButKeepsAmAndPm) {
    const QDate date(2021, 3, 5);
    // Weekday and month come from the locale, but the clock stays twelve-hour with English "am"
    // and "pm": 00:07 becomes 12:07 am and 12:00 becomes 12:00 pm. The Finnish line also takes
    // that locale's time separator, "1.05 pm".
    const DateCase cases[] = {
        {QLocale::English, QLocale::UnitedStates, QTime(21, 5), "Friday 5, March, 2021  - 9:05 pm"},
        {QLocale::English, QLocale::UnitedKingdom, QTime(0, 7), "Friday 5, March, 2021  - 12:07 am"},
        {QLocale::English, QLocale::UnitedStates, QTime(12, 0), "Friday 5, March, 2021  - 12:00 pm"},
        {QLocale::English, QLocale::UnitedStates, QTime(11, 59), "Friday 5, March, 2021  - 11:59 am"},
        {QLocale::German, QLocale::Germany, QTime(21, 5), "Freitag 5, März, 2021  - 9:05 pm"},
        {QLocale::German, QLocale::Germany, QTime(0, 30), "Freitag 5, März, 2021  - 12:30 am"},
        {QLocale::French, QLocale::France, QTime(12, 45), "vendredi 5, mars, 2021  - 12:45 pm"},
        {QLocale::French, QLocale::France, QTime(0, 0), "vendredi 5, mars, 2021  - 12:00 am"},
        {QLocale::Finnish, QLocale::Finland, QTime(13, 5), "perjantai 5, maaliskuu, 2021  - 1.05 pm"},
    };
    for (const DateCase& c : cases) {
        // The expected texts are read as UTF-8 so that "März" compares correctly.
        EXPECT_EQ(ReportDateText(QDateTime(date, c.time), QLocale(c.language, c.territory)),
                  QString::fromUtf8(c.expected));
    }
}

}  // namespace
}  // namespace quorvane::testing
