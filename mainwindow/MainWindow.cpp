/*
 * Builds the main window of a two-by-two table statistics program on a fixed-size design surface:
 * four editable count entries, read-only margin and expected-frequency boxes, two result grids,
 * two warning captions and four command buttons. Commands go to presenter_, which writes back
 * through the window operations further down (EntryText, SetEntryText, SetCellText, Warning and
 * the rest). While computing_ is set, entry and cell writes are held in pendingEntries_,
 * pendingCells_ and pendingOrder_, and ShowWrites applies them once, at the end of ComputeClick or
 * before a warning box. An accepted computation is copied into reportData_. The interval window is
 * created on first use and refreshed after each computation and option change, and the interval
 * choices are kept with QSettings.
 */
#include "MainWindow.h"

#include <QDesktopServices>
#include <stdexcept>
#include <QStyle>
#include <QStyleFactory>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QUrl>
#include <limits>

#include "widgets/Fonts.h"
#include "widgets/GlowButton.h"
#include "widgets/ScreenFit.h"
#include "WrapLabel.h"
#include "widgets/QtColour.h"
#include "engine/GridRows.h"

namespace quorvane {

namespace {

// Passes the pointer and the length explicitly, so the view needs no terminating null; the bytes
// are read as UTF-8.
QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// WindowFont with the family fixed; the size and the bold and italic flags are passed on
// unchanged.
QFont Calibri(int pixels, bool bold = false, bool italic = false) {
    return WindowFont(QStringLiteral("Calibri"), pixels, bold, italic);
}

// Filled positionally in the constructor as {font, text, background, alignment, wrap}, so a look
// that stops early keeps left-top alignment and no wrapping.
struct LabelLook {
    QFont font;
    QColor text;                  // invalid: the window-text colour
    QColor background;            // invalid: the panel shows through
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
};

// Makes one caption on the design surface. A valid text or background colour replaces the
// inherited palette entry, and an invalid QColor leaves it alone. A background also needs
// autoFillBackground, or the Window colour would never be painted.
QLabel* MakeLabel(QWidget* parent, const QRect& geometry, const QString& caption,
                  const LabelLook& look) {
    QLabel* label = look.wrap ? new WrapLabel(caption, parent) : new QLabel(caption, parent);
    // The default AutoText format could read a caption as rich text; plain text shows every
    // character as typed.
    label->setTextFormat(Qt::PlainText);
    // A screen reader hears the caption without the blanks that place it.
    if (caption != caption.trimmed()) label->setAccessibleName(caption.trimmed());
    label->setGeometry(geometry);
    label->setFont(look.font);
    label->setAlignment(look.alignment);
    QPalette palette = label->palette();
    if (look.text.isValid()) palette.setColor(QPalette::WindowText, look.text);
    if (look.background.isValid()) {
        palette.setColor(QPalette::Window, look.background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
    return label;
}

// The classic sunken entry frame; one style object serves every entry.
QStyle* EntryStyle() {
    // A function-local static, so it is created once on the first call. QStyleFactory::create
    // gives null when the style is not available, and MakeEntry checks for that. The style has no
    // parent and lives as long as the program.
    static QStyle* const style = QStyleFactory::create(QStringLiteral("Windows"));
    return style;
}

// Makes one centred entry box with no text margins. Base and Text are set in the Active, Inactive
// and Disabled groups, so a box keeps its colours when the window loses focus or the box is
// disabled.
QLineEdit* MakeEntry(QWidget* parent, const QRect& geometry, const QFont& font, Colour text,
                     Colour background, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    if (QStyle* style = EntryStyle()) edit->setStyle(style);
    edit->setGeometry(geometry);
    edit->setFont(font);
    edit->setAlignment(Qt::AlignCenter);
    edit->setReadOnly(readOnly);
    // QLineEdit cuts text at 32767 characters by default; the largest int lets any pasted or
    // written text through whole.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setTextMargins(0, 0, 0, 0);
    QPalette palette = edit->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, ToQColor(background));
        palette.setColor(group, QPalette::Text, ToQColor(text));
    }
    edit->setPalette(palette);
    return edit;
}

// A box shows its whole text: one wider than the box is drawn in a smaller
// font (never cut without a sign), and the tooltip holds the whole text.
// The design's font stands whenever the text fits.
void ShowWholeText(QLineEdit* box, const QFont& design, bool shrink) {
    // The connection's context is the box itself, so it ends when the box is destroyed. The
    // tooltip follows every change. A shrinking box is fitted again from the design font each
    // time, not from its current font, so a shorter text later brings the design font back.
    QObject::connect(box, &QLineEdit::textChanged, box, [box, design, shrink](const QString& text) {
        box->setToolTip(text.trimmed());
        if (!shrink) return;
        // The room for text: the box less its frame and the line edit's own margins.
        const QFont font = FittedFont(design, text, box->width() - 8);
        // Compared first, so an unchanged fit causes no font change and no relayout.
        if (box->font() != font) box->setFont(font);
    });
}

// Row labels of a grid, row 0 being the header's first cell.
QStringList RowLabels(Grid grid, int rows) {
    // Rows 1 to rows-1 take their labels from the GridRowLabel table; with rows equal to 1 only
    // the header label is returned.
    QStringList labels{QStringLiteral("Coefficient ")};
    for (int row = 1; row < rows; ++row) labels << QString::fromLatin1(GridRowLabel(grid, row));
    return labels;
}

// Row heights of a grid at scale 1: the header's, then each row's and
// separator's from the table.
std::vector<int> RowHeights(Grid grid, int rows, int headerHeight) {
    // One height per row, so the vector has exactly rows entries; the caller supplies the header's
    // height (24 for coefficients, 22 for decisions).
    std::vector<int> h{headerHeight};
    for (int row = 1; row < rows; ++row) h.push_back(GridRowHeight(grid, row));
    return h;
}

}  // namespace

// presenter_ is given this window and the current locale's decimal separator. helpOpener_ defaults
// to OpenWithDesktop. HelpCandidates searches helpFallbacks_, the application's directory and the
// build-time data directory, after the starting directory.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent),
      presenter_(*this, QLocale().decimalPoint().toStdString()),
      helpOpener_([this](const QString& path) { return OpenWithDesktop(path); }),
      helpFallbacks_{QCoreApplication::applicationDirPath(),
                     QStringLiteral(QUORVANE_DATA_DIR)} {
    // Loaded before any control exists, so the presenter holds the remembered choices from the
    // start; the interval window later takes them from the presenter.
    const IntervalOptions remembered = RememberedIntervalChoices();
    presenter_.SetIntervalChoices(remembered);
    setWindowTitle(QStringLiteral("Quorvane " QUORVANE_VERSION " \u2014 Dichotomous Relationships and Decision Table Statistics"));
    // The designed surface, in a scroll area: it scrolls only on a screen
    // too small for it (FitToScreen); nothing is laid out anew on resizing.
    auto* design = new QWidget;
    design->setFixedSize(kDesignSize);
    ScrollingContent(this, design, false);
    resize(kDesignSize);
    setMinimumSize(kDesignSize);

    const QColor white = ToQColor(colours::White);
    const QColor navy = ToQColor(colours::Navy);
    const QColor yellow = ToQColor(colours::Yellow);
    const QColor blue = ToQColor(colours::Blue);
    const QColor maroon = ToQColor(colours::Maroon);
    const QColor grey = ToQColor(colours::PanelGrey);
    const QColor red = ToQColor(colours::WarningRed);
    const QColor black = ToQColor(colours::Black);
    const QColor windowText;  // invalid: keep the palette's
    const QColor panel;
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const QFont codeFont = WindowFont(QStringLiteral("MS Sans Serif"), 19, true);
    const QFont letterFont = WindowFont(QStringLiteral("Arial"), 21, true);

    // The white designPanel fills the design surface. The grey tablePanel inside it, with a sunken
    // three-pixel frame, holds the table, the boxes and the buttons.
    designPanel = new QFrame(design);
    designPanel->setGeometry(0, 0, 985, 655);
    designPanel->setFrameStyle(QFrame::NoFrame);
    designPanel->setAutoFillBackground(true);
    QPalette p1 = designPanel->palette();
    p1.setColor(QPalette::Window, white);
    designPanel->setPalette(p1);

    tablePanel = new QFrame(designPanel);
    tablePanel->setGeometry(2, 3, 983, 257);
    tablePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    tablePanel->setLineWidth(3);
    tablePanel->setAutoFillBackground(true);
    QPalette p2 = tablePanel->palette();
    p2.setColor(QPalette::Window, grey);
    tablePanel->setPalette(p2);

    // Every geometry given to P below is relative to the table panel, not the design surface.
    QWidget* const P = tablePanel;
    // Typed text may be in any script: the count entries keep font fallback.
    QFont countFont = Calibri(16);
    countFont.setStyleStrategy(QFont::PreferDefault);
    const QFont boxFont = Calibri(15, true);
    // The four counts are the only editable boxes, black on white; the margins are white on black
    // and the expected frequencies white on blue, all read-only.
    countA = MakeEntry(P, {275, 99, 75, 27}, countFont, colours::Black, colours::White, false);
    countB = MakeEntry(P, {490, 99, 75, 27}, countFont, colours::Black, colours::White, false);
    countC = MakeEntry(P, {275, 156, 75, 27}, countFont, colours::Black, colours::White, false);
    countD = MakeEntry(P, {490, 156, 75, 27}, countFont, colours::Black, colours::White, false);

    // The blanks around this caption widen its navy band; MakeLabel gives it a trimmed accessible
    // name.
    variable1Caption = MakeLabel(P, {285, 14, 270, 19}, " VARIABLE 1 (Actual/Disease/Outcome) ",
                       {Calibri(16, true), white, navy});
    cellALetter = MakeLabel(P, {355, 99, 15, 24}, "A", {letterFont, windowText, panel});
    cellBLetter = MakeLabel(P, {567, 99, 15, 24}, "B", {letterFont, windowText, panel});
    cellCLetter = MakeLabel(P, {354, 156, 15, 24}, "C", {letterFont, windowText, panel});
    cellDLetter = MakeLabel(P, {569, 156, 15, 24}, "D", {letterFont, windowText, panel});
    rowYesCaption = MakeLabel(P, {206, 94, 62, 18}, "Yes/Agree", {Calibri(15), windowText, panel});
    rowNoCaption = MakeLabel(P, {190, 152, 78, 18}, "No/Disagree", {Calibri(15), windowText, panel});
    variable2Caption = MakeLabel(P, {40, 97, 82, 76}, "VARIABLE 2 (Predicted/ Factor/ Treatment)",
                        {Calibri(16, true), white, navy, centred, true});
    rowPresentCaption = MakeLabel(P, {167, 110, 101, 18}, "Present/Success", {Calibri(15), windowText, panel});
    rowAbsentCaption = MakeLabel(P, {196, 169, 72, 18}, "Absent/Fail", {Calibri(15), windowText, panel});
    columnCode1 = MakeLabel(P, {310, 39, 12, 24}, "1", {codeFont, black, yellow});
    columnCode0 = MakeLabel(P, {521, 38, 12, 24}, "0", {codeFont, black, yellow});
    rowCode1 = MakeLabel(P, {146, 96, 12, 24}, "1", {codeFont, black, yellow});
    rowCode0 = MakeLabel(P, {146, 154, 12, 24}, "0", {codeFont, black, yellow});
    columnYesCaption = MakeLabel(P, {285, 62, 62, 18}, "Yes/Agree", {Calibri(15), windowText, panel});
    columnPresentCaption = MakeLabel(P, {267, 79, 101, 18}, "Present/Success", {Calibri(15), windowText, panel});
    columnNoCaption = MakeLabel(P, {494, 62, 78, 18}, "No/Disagree", {Calibri(15), windowText, panel});
    columnAbsentCaption = MakeLabel(P, {495, 79, 72, 18}, "Absent/Fail", {Calibri(15), windowText, panel});
    // Italic maroon on the panel grey, shared by the four TP/TN/FP/FN captions under the counts.
    const LabelLook caseLook{Calibri(15, false, true), maroon, grey};
    truePositiveCaption = MakeLabel(P, {273, 128, 104, 18}, "True Positive (TP)", caseLook);
    trueNegativeCaption = MakeLabel(P, {489, 185, 114, 18}, "True Negative (TN)", caseLook);
    falsePositiveCaption = MakeLabel(P, {490, 128, 109, 18}, "False Positive (FP)", caseLook);
    falseNegativeCaption = MakeLabel(P, {273, 185, 119, 18}, "False Negative (FN)", caseLook);

    marginAC = MakeEntry(P, {275, 210, 75, 26}, boxFont, colours::White, colours::Black, true);
    marginBD = MakeEntry(P, {491, 210, 75, 26}, boxFont, colours::White, colours::Black, true);
    marginAB = MakeEntry(P, {710, 97, 75, 26}, boxFont, colours::White, colours::Black, true);
    marginCD = MakeEntry(P, {710, 154, 75, 26}, boxFont, colours::White, colours::Black, true);
    totalN = MakeEntry(P, {702, 210, 83, 26}, boxFont, colours::White, colours::Black, true);
    totalNCaption = MakeLabel(P, {791, 213, 51, 18}, "TOTAL N", {Calibri(15, true), windowText, panel});
    expectedA = MakeEntry(P, {387, 99, 88, 26}, boxFont, colours::White, colours::Blue, true);
    expectedB = MakeEntry(P, {595, 99, 88, 26}, boxFont, colours::White, colours::Blue, true);
    expectedC = MakeEntry(P, {387, 156, 88, 26}, boxFont, colours::White, colours::Blue, true);
    expectedD = MakeEntry(P, {596, 154, 88, 26}, boxFont, colours::White, colours::Blue, true);

    // Counts are typed into, so they keep their font and only their tooltip follows the text; the
    // read-only result boxes shrink to fit instead.
    for (QLineEdit* count : {countA, countB, countC, countD}) ShowWholeText(count, countFont, false);
    for (QLineEdit* box : {marginAC, marginBD, marginAB, marginCD, totalN, expectedA, expectedB, expectedC, expectedD}) {
        ShowWholeText(box, boxFont, true);
    }

    marginalsCaption = MakeLabel(P, {709, 74, 76, 18}, "MARGINALS", {Calibri(15, true), windowText, grey});
    instruction = MakeLabel(P, {809, 94, 142, 72},
                        " Enter the Observed Frequencies into the white cells, then press the"
                        " COMPUTE button ",
                        {Calibri(15), windowText, white, centred, true});
    const LabelLook expectedLook{Calibri(15, false, true), blue, grey, centred, true};
    expectedLeftCaption = MakeLabel(P, {387, 61, 80, 36}, " Expected Frequencies ", expectedLook);
    expectedRightCaption = MakeLabel(P, {596, 61, 80, 36}, "Expected Frequencies", expectedLook);

    Compute = new GlowButton(QStringLiteral("Compute"), GlowFace::Silver, P);
    Compute->setGeometry(880, 9, 90, 24);
    Help = new GlowButton(QStringLiteral("Help"), GlowFace::Green, P);
    Help->setGeometry(902, 217, 68, 24);

    // Both grids are children of designPanel, not the table panel. They start at y 268, below the
    // table panel, which ends at 3 + 257 = 260.
    coefficientGrid = new ResultGrid(kCoefficientColumns, kCoefficientRows, {"Value", "Probability"},
                         RowLabels(Grid::Coefficients, kCoefficientRows), {280, 99, 100},
                         RowHeights(Grid::Coefficients, kCoefficientRows, 24), designPanel);
    coefficientGrid->setGeometry(6, 268, 485, 380);
    decisionGrid = new ResultGrid(kDecisionColumns, kDecisionRows, {"Value"}, RowLabels(Grid::Decisions, kDecisionRows),
                         {370, 104}, RowHeights(Grid::Decisions, kDecisionRows, 22), designPanel);
    decisionGrid->setGeometry(498, 268, 480, 380);
    // Applied to both grids after they are built.
    for (ResultGrid* grid : {coefficientGrid, decisionGrid}) grid->SetLabelsYield(true);

    // Hidden until the engine shows it through SetLabelVisible. Its font is kept in zeroCellFont_
    // as the base that SetZeroCellWarningText fits from each time, so one shrink does not carry
    // over to the next caption.
    zeroCellWarning = MakeLabel(P, {355, 213, 50, 18}, " Cell = 0 ",
                        {Calibri(15, true), white, red, Qt::AlignCenter});
    zeroCellWarning->hide();
    zeroCellFont_ = zeroCellWarning->font();
    expectedLowWarning = MakeLabel(P, {9, 204, 239, 37},
                        "WARNING! One or more cells have expected frequencies < 3",
                        {Calibri(15, true), white, red, centred, true});
    expectedLowWarning->hide();

    Report = new GlowButton(QStringLiteral("Generate a Report"), GlowFace::Silver, P);
    Report->setGeometry(730, 9, 144, 24);
    // Report and Intervals stay disabled until the engine calls EnableReport and ShowIntervals.
    Report->setEnabled(false);

    // In the free space of the panel between the column heading and the
    // report button. One ampersand shown, no access key.
    Intervals = new GlowButton(QStringLiteral("Intervals && Exact Tests"), GlowFace::Silver, P);
    Intervals->setGeometry(572, 9, 152, 24);
    Intervals->setEnabled(false);

    // Entries and buttons are drawn over the labels (the zero-cell label grows
    // to the right under them).
    for (QWidget* w : std::initializer_list<QWidget*>{
             countA, countB, countC, countD, marginAC, marginBD, marginAB, marginCD, totalN, expectedA, expectedB,
             expectedC, expectedD, Compute, Help, Report, Intervals}) {
        // Each raise puts the widget above its siblings, and the labels were all created earlier,
        // so every entry and button ends up over any label it overlaps.
        w->raise();
    }

    // Keyboard order: the counts, Compute, the other commands, then the
    // margins, the expected frequencies and the grids.
    QWidget* const order[] = {countA,  countB,  countC,  countD,  Compute, Intervals, Report, Help, marginAC, marginBD,
                              marginAB, marginCD, totalN, expectedA, expectedB,  expectedC,    expectedD, coefficientGrid,  decisionGrid};
    // Each widget is linked to the next one: the 19 widgets make 18 pairs, ending at the decision
    // grid.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    connect(Compute, &QPushButton::clicked, this, &MainWindow::ComputeClick);
    connect(Help, &QPushButton::clicked, this, &MainWindow::HelpClick);
    connect(Report, &QPushButton::clicked, this, &MainWindow::ReportClick);
    connect(Intervals, &QPushButton::clicked, this, &MainWindow::IntervalsClick);
    // Return or Enter in a count computes.
    for (QLineEdit* count : {countA, countB, countC, countD}) {
        // Wired directly to the entry's signal; keyPressEvent then swallows Return everywhere else
        // in the window.
        connect(count, &QLineEdit::returnPressed, this, &MainWindow::ComputeClick);
    }
    // Shortcuts, each named in its button's tooltip and on the help page.
    Help->setShortcut(QKeySequence(Qt::Key_F1));
    Report->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    Intervals->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    Compute->setToolTip(QStringLiteral("Compute the statistics of the four counts (Return in a count)"));
    Intervals->setToolTip(QStringLiteral("Interval estimates, exact tests and the forest plot (Ctrl+I)"));
    Report->setToolTip(QStringLiteral("A dated report of the last table computed, to print or copy (Ctrl+R)"));
    Help->setToolTip(QStringLiteral("The help page: every statistic and how to read it (F1)"));
    // Called after the tooltips are set, because it copies each button's tooltip into its
    // accessible description.
    DescribeForScreenReaders();

    // Runs last, once both grids and their models exist.
    FormCreate();
}

// What a screen reader announces for each control: the count entries by
// their cell, the boxes by what they hold, the grids and the commands.
void MainWindow::DescribeForScreenReaders() {
    // Listed in the order A, B, C, D, matching counts and expected below index by index.
    const char* const cells[] = {"A, true positives", "B, false positives", "C, false negatives",
                                 "D, true negatives"};
    QLineEdit* const counts[] = {countA, countB, countC, countD};
    QLineEdit* const expected[] = {expectedA, expectedB, expectedC, expectedD};
    for (int i = 0; i < 4; ++i) {
        counts[i]->setAccessibleName(QStringLiteral("Count %1").arg(QLatin1String(cells[i])));
        counts[i]->setAccessibleDescription(
            QStringLiteral("Type the observed count; Return computes"));
        expected[i]->setAccessibleName(QStringLiteral("Expected frequency of %1").arg(QLatin1String(cells[i])));
    }
    const std::pair<QLineEdit*, const char*> margins[] = {{marginAC, "Column total A+C, actual yes"},
                                                          {marginBD, "Column total B+D, actual no"},
                                                          {marginAB, "Row total A+B, predicted yes"},
                                                          {marginCD, "Row total C+D, predicted no"},
                                                          {totalN, "Total N"}};
    // Gives each margin box and the total N box its own name from the table above.
    for (const auto& [box, name] : margins) box->setAccessibleName(QLatin1String(name));
    coefficientGrid->setAccessibleName(QStringLiteral("Coefficients"));
    coefficientGrid->setAccessibleDescription(
        QStringLiteral("Chi-square tests, association and agreement coefficients, with their probabilities"));
    decisionGrid->setAccessibleName(QStringLiteral("Decision statistics"));
    decisionGrid->setAccessibleDescription(
        QStringLiteral("Sensitivity, specificity, predictive values, error rates, odds and risk"));
    for (QPushButton* b : {Compute, Intervals, Report, Help}) {
        QString name = b->text();
        // "Intervals && Exact Tests" becomes "Intervals & Exact Tests", which is the text shown on
        // the button.
        name.replace(QStringLiteral("&&"), QStringLiteral("&"));
        b->setAccessibleName(name);
        b->setAccessibleDescription(b->toolTip());
    }
    zeroCellWarning->setAccessibleName(QStringLiteral("Zero-cell warning"));
    expectedLowWarning->setAccessibleName(QStringLiteral("Expected-frequency warning"));
    // simplified collapses line breaks and repeated blanks, so the description reads as one
    // sentence.
    expectedLowWarning->setAccessibleDescription(expectedLowWarning->text().simplified());
}

void MainWindow::FormCreate() {
    // Taken once, at creation; later changes of the current directory do not move the help page's
    // first candidate.
    startDir_ = QDir::currentPath();

    // Labels right-aligned; values, probabilities and their headers centred.
    GridModel* m1 = coefficientGrid->Model();
    GridModel* m2 = decisionGrid->Model();
    // Every row, header row 0 included: column 0 (the labels) right-aligned, the value and
    // probability columns centred.
    for (int row = 0; row < m1->GridRows(); ++row) {
        m1->SetCellAlignment(0, row, Qt::AlignRight);
        m1->SetCellAlignment(1, row, Qt::AlignHCenter);
        m1->SetCellAlignment(2, row, Qt::AlignHCenter);
    }
    // The decision grid has only the label and value columns.
    for (int row = 0; row < m2->GridRows(); ++row) {
        m2->SetCellAlignment(0, row, Qt::AlignRight);
        m2->SetCellAlignment(1, row, Qt::AlignHCenter);
    }

    // The three error-related results stand out in light green.
    const QColor green = ToQColor(colours::LightGreen);
    // Rows marked highlighted in the shared kGridRows table get a green value cell in whichever
    // grid the entry names.
    for (const GridRowInfo& info : kGridRows) {
        if (info.highlighted) GridControl(info.grid)->Model()->SetCellBackground(kValueColumn, info.row, green);
    }

    presenter_.Stats().LrInvalid = 0;
}

// ---------------------------------------------------------------------------
// Commands

void MainWindow::ComputeClick() {
    // A computation clears every result and writes it again: the grids'
    // writes wait (KeepCellWrite) and the window shows only what ends up
    // different, once.
    computing_ = true;
    // The presenter returns an error text, empty when there is none; the engine's writes made
    // during this call are buffered because computing_ is set.
    const QString error = QString::fromStdString(presenter_.ComputeClick());
    // Flushed before computing_ is cleared, so every buffered write is applied once, and writes
    // after this point go straight to the controls.
    ShowWrites();
    computing_ = false;
    // A computation that accepted its counts owns everything the window now
    // shows, including what it wrote before a fault.
    if (presenter_.CountsAccepted()) CaptureReportData();
    // The interval window names the counts its section belongs to, or says
    // that the new ones were refused (or could not be read).
    intervalCounts_ = {countA->text(), countB->text(), countC->text(), countD->text()};
    // Accepted counts give an empty problem. Refused counts with no error text give "refused", and
    // an error gives "not read (...)" with the error text.
    intervalProblem_ = presenter_.CountsAccepted() ? QString()
                       : error.isEmpty()            ? QStringLiteral("refused")
                                                    : QStringLiteral("not read (%1)").arg(error);
    // Only a window that already exists is refreshed here; IntervalsClick fills a new one when it
    // is opened.
    if (intervalWindow_) ShowIntervalTable();
    // errorHandler_ is optional; when it is unset the error text goes nowhere from here.
    if (!error.isEmpty() && errorHandler_) errorHandler_(error);
}

void MainWindow::ShowIntervalTable() {
    // The stopped note is shown only for accepted counts and is cleared otherwise.
    intervalWindow_->SetStoppedNote(
        presenter_.CountsAccepted() ? QString::fromStdString(presenter_.StoppedNote()) : QString());
    // intervals_ may be null here when no section is held.
    intervalWindow_->SetTable(intervalCounts_, intervals_.get(), intervalProblem_);
}

// Applies the writes held during a computation. Entries are set only where the text differs, and
// the cursor goes to 0 so a long text shows from its start. Grid cells are applied in the order
// they were first touched. The slot flags are cleared, so each grid's vector is reused by the next
// computation without being resized.
void MainWindow::ShowWrites() {
    for (const auto& [edit, text] : pendingEntries_) {
        if (edit->text() != text) {
            edit->setText(text);
            edit->setCursorPosition(0);
        }
    }
    pendingEntries_.clear();
    for (std::size_t gi = 0; gi < 2; ++gi) {
        GridModel* m = (gi == 0 ? coefficientGrid : decisionGrid)->Model();
        for (const int index : pendingOrder_[gi]) {
            PendingCell& p = pendingCells_[gi][static_cast<std::size_t>(index)];
            // Cells are kept row-major: with 3 columns, index 7 is column 1, row 2.
            const int column = index % m->GridColumns(), row = index / m->GridColumns();
            if (p.hasText) m->SetCellTextUtf8(column, row, p.text);
            if (p.hasColour) m->SetCellFontColour(column, row, ToQColor(p.colour));
            p.hasText = p.hasColour = false;
        }
        // An empty order list leaves pendingCells_ untouched, even when that grid's vector was
        // never sized.
        pendingOrder_[gi].clear();
    }
}

// Hands reportData_ the thirteen entry texts, both grid models, the presenter's statistics, the
// interval section and the stopped note, all as the window shows them now.
void MainWindow::CaptureReportData() {
    for (Entry e : {Entry::CountA, Entry::CountB, Entry::CountC, Entry::CountD, Entry::MarginAC, Entry::MarginBD,
                   Entry::MarginAB, Entry::MarginCD, Entry::TotalN, Entry::ExpectedA, Entry::ExpectedB,
                   Entry::ExpectedC, Entry::ExpectedD}) {
        reportData_.SetEntryText(e, EntryControl(e)->text());
    }
    for (Grid g : {Grid::Coefficients, Grid::Decisions}) {
        reportData_.SetGrid(g, *GridControl(g)->Model());
    }
    reportData_.SetStats(presenter_.Stats());
    reportData_.SetIntervals(intervals_);
    reportData_.SetStoppedNote(presenter_.StoppedNote());
}

// The starting directory's page comes first, then one page per fallback directory. A path equal
// after cleanPath to one already listed is skipped, so a program started from its own directory
// does not list that directory twice.
QStringList MainWindow::HelpCandidates() const {
    // QDir joins without doubling the separator at the root ("/HTML/...").
    const QString page = QStringLiteral("HTML/index.html");
    QStringList out{QDir::cleanPath(QDir(startDir_).filePath(page))};
    for (const QString& dir : helpFallbacks_) {
        const QString candidate = QDir::cleanPath(QDir(dir).filePath(page));
        if (!out.contains(candidate)) out << candidate;
    }
    return out;
}

void MainWindow::HelpClick() {
    // The page under the starting directory comes first; a program started
    // from elsewhere (a menu, a terminal in the home directory) finds the
    // page it was built or installed with.
    const QStringList candidates = HelpCandidates();
    // When no candidate exists, helpPath_ is still left at the first one.
    helpPath_ = candidates.front();
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            helpPath_ = candidate;
            // An unset opener counts as success. OpenWithDesktop always returns true, and its
            // failures arrive later through the process signals.
            if (!helpOpener_ || helpOpener_(helpPath_)) return;
            ShowHelpNotOpened(helpPath_);
            return;
        }
    }
    QStringList tried;
    for (const QString& c : candidates) tried << QDir::toNativeSeparators(c);
    // Lists every path that was tried, one per line, with the platform's separators.
    ShowHelpProblem(QStringLiteral("The help page could not be found. Looked for:\n%1")
                        .arg(tried.join(u'\n')));
}

void MainWindow::ShowHelpNotOpened(const QString& path) {
    ShowHelpProblem(QStringLiteral("The help page %1 could not be opened: no program to show it was found.")
                        .arg(QDir::toNativeSeparators(path)));
}

// The desktop's opener (xdg-open) is run in the background and watched for
// a while: one that cannot start or that ends in failure (an opener without a
// browser, say) is reported; one still running then has shown the page (it
// may run as long as the browser). The opener runs under a shell that leaves
// it running when the watch ends, so that closing Quorvane closes no browser.
bool MainWindow::OpenWithDesktop(const QString& path) {
    // Parented to the window, so a process still running is destroyed with it; each handler below
    // releases it with deleteLater.
    auto* process = new QProcess(this);
    // Under sh -c, $0 is helpProgram_ and $1 is the page. The opener runs in the background and is
    // polled every 0.1 s with kill -0. When it has ended, wait gives its exit status and the shell
    // exits with that status. After the last poll the shell exits 0. The poll count is
    // helpWatchMs_ / 100, at least 1: 3000 ms gives 30 polls, and 50 ms gives 1.
    const QString watch = QStringLiteral(
        "\"$0\" \"$1\" >/dev/null 2>&1 & pid=$!; i=0; "
        "while [ $i -lt %1 ]; do kill -0 $pid 2>/dev/null || { wait $pid; exit $?; }; sleep 0.1; i=$((i+1)); done; "
        "exit 0").arg(std::max(1, helpWatchMs_ / 100));
    connect(process, &QProcess::finished, this, [this, process, path](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        // A crash or a nonzero exit, whether from the opener or the shell, is reported as a page
        // not opened.
        if (status != QProcess::NormalExit || code != 0) ShowHelpNotOpened(path);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        // FailedToStart is followed by no finished signal, so this handler releases the process
        // itself. Other errors are left to the finished handler.
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        ShowHelpNotOpened(path);
    });
    // The shell is found through PATH; the script, the program and the page are passed as separate
    // arguments, so the page path needs no quoting here.
    process->start(QStringLiteral("sh"), {QStringLiteral("-c"), watch, helpProgram_, path});
    return true;
}

void MainWindow::ShowHelpProblem(const QString& text) {
    // Modal: exec returns only after the box is closed.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Help"), text, QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::ReportClick() {
    // Does nothing while form2_ is null.
    if (form2_) form2_->exec();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Return in a count computes (its entry says so); elsewhere neither
    // Return nor Escape runs a command in this window.
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Accepting these keys keeps them from reaching the parent widget, so neither key runs a
        // command or closes anything.
        case Qt::Key_Escape: event->accept(); return;
        default: QWidget::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------
// Window operations for the engine

QLineEdit* MainWindow::EntryControl(Entry entry) const {
    // Maps each Entry value to its box; nullptr comes back only for a value outside the listed
    // enumerators.
    switch (entry) {
        case Entry::CountA: return countA;
        case Entry::CountB: return countB;
        case Entry::CountC: return countC;
        case Entry::CountD: return countD;
        case Entry::MarginAC: return marginAC;
        case Entry::MarginBD: return marginBD;
        case Entry::MarginAB: return marginAB;
        case Entry::MarginCD: return marginCD;
        case Entry::TotalN: return totalN;
        case Entry::ExpectedA: return expectedA;
        case Entry::ExpectedB: return expectedB;
        case Entry::ExpectedC: return expectedC;
        case Entry::ExpectedD: return expectedD;
    }
    return nullptr;
}

QLabel* MainWindow::LabelControl(Label label) const {
    // The same mapping for the three labels the engine may show or hide.
    switch (label) {
        case Label::ZeroCellWarning: return zeroCellWarning;
        case Label::Instruction: return instruction;
        case Label::ExpectedLowWarning: return expectedLowWarning;
    }
    return nullptr;
}

// The box's text as UTF-8.
std::string MainWindow::EntryText(Entry entry) { return EntryControl(entry)->text().toStdString(); }

// Outside a computation the text is written at once. During one, a second write to the same entry
// replaces the held value in place, so the last write wins and the entry keeps its first place in
// the list. The search covers at most thirteen entries.
void MainWindow::SetEntryText(Entry entry, std::string_view text) {
    QLineEdit* edit = EntryControl(entry);
    if (computing_) {
        for (auto& [pending, value] : pendingEntries_) {
            if (pending == edit) {
                value = ToQString(text);
                return;
            }
        }
        pendingEntries_.emplace_back(edit, ToQString(text));
        return;
    }
    edit->setText(ToQString(text));
    edit->setCursorPosition(0);
}

// Returns Abort only when the Abort button was clicked; OK, Escape and the title bar's close
// button all give Ok.
WarningAnswer MainWindow::Warning(std::string_view message) {
    ShowWrites();  // the margins read so far stand beside the warning
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
                    ToQString(message), QMessageBox::NoButton, this);
    // Same role for both, so they keep the order OK, Abort on every desktop.
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::ActionRole);
    QPushButton* abort = box.addButton(QStringLiteral("&Abort"), QMessageBox::ActionRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);  // closing the box any other way counts as OK
    box.exec();
    return box.clickedButton() == abort ? WarningAnswer::Abort : WarningAnswer::Ok;
}

void MainWindow::FocusEntry(Entry entry) {
    // Focus is set and the whole text selected, so typing replaces the entry's content.
    QLineEdit* edit = EntryControl(entry);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void MainWindow::CloseMainWindow() { close(); }

// The label must be one that LabelControl maps.
void MainWindow::SetLabelVisible(Label label, bool visible) { LabelControl(label)->setVisible(visible); }

// The caption is measured at the saved design font. If it is wider than the room up to the B+D
// box, a fitted font is used, with 9 as FittedFont's last argument. For example, the warning at x
// 355 and the B+D box at x 491 leave 491 - 355 - 1 = 135 pixels, and the font is fitted to 131 of
// them.
void MainWindow::SetZeroCellWarningText(std::string_view caption) {
    // It grows to the right, left and top staying, as far as the B+D box; a
    // caption longer than that room is set smaller rather than wrapped (a
    // second line would hang below the panel).
    zeroCellWarning->setText(ToQString(caption));
    // A screen reader hears which cell, not only that there is a warning.
    zeroCellWarning->setAccessibleDescription(zeroCellWarning->text().simplified());
    zeroCellWarning->setWordWrap(false);
    // Reset before adjustSize, so each caption is measured at the design size and not at a font an
    // earlier caption shrank.
    zeroCellWarning->setFont(zeroCellFont_);
    zeroCellWarning->adjustSize();
    const int room = marginBD->x() - zeroCellWarning->x() - 1;
    if (zeroCellWarning->width() > room) {
        zeroCellWarning->setFont(FittedFont(zeroCellFont_, zeroCellWarning->text(), room - 4, 9));
        zeroCellWarning->resize(room, zeroCellWarning->height());
    }
}

// Holds one cell write during a computation. The cell is bounds-checked against the grid model and
// throws std::out_of_range outside it. The grid's vector is sized to columns × rows on its first
// use. A cell joins pendingOrder_ only when it first gets a write. Text and colour are held
// separately: a null pointer leaves that part alone, and a later write of the same part replaces
// it.
void MainWindow::KeepCellWrite(Grid grid, int column, int row, const std::string_view* text, const Colour* colour) {
    const GridModel* m = GridControl(grid)->Model();
    if (column < 0 || column >= m->GridColumns() || row < 0 || row >= m->GridRows()) {
        throw std::out_of_range("grid cell out of range");
    }
    // Every grid other than Coefficients goes to slot 1, the decision grid, matching ShowWrites.
    const auto gi = static_cast<std::size_t>(grid == Grid::Coefficients ? 0 : 1);
    std::vector<PendingCell>& cells = pendingCells_[gi];
    if (cells.empty()) cells.resize(static_cast<std::size_t>(m->GridColumns()) * static_cast<std::size_t>(m->GridRows()));
    // Row-major: row 2, column 1 in a three-column grid is index 7.
    const int index = row * m->GridColumns() + column;
    PendingCell& p = cells[static_cast<std::size_t>(index)];
    if (!p.hasText && !p.hasColour) pendingOrder_[gi].push_back(index);
    if (text) {
        p.hasText = true;
        p.text.assign(*text);
    }
    if (colour) {
        p.hasColour = true;
        p.colour = *colour;
    }
}

// Held by KeepCellWrite while computing; otherwise written straight to the model.
void MainWindow::SetCellText(Grid grid, int column, int row, std::string_view text) {
    if (computing_) {
        KeepCellWrite(grid, column, row, &text, nullptr);
        return;
    }
    GridControl(grid)->Model()->SetCellTextUtf8(column, row, text);
}

// Only the coefficient grid has colours set by the engine, and they are held the same way as text.
void MainWindow::SetCoefficientCellColour(int column, int row, Colour colour) {
    if (computing_) {
        KeepCellWrite(Grid::Coefficients, column, row, nullptr, &colour);
        return;
    }
    coefficientGrid->Model()->SetCellFontColour(column, row, ToQColor(colour));
}

void MainWindow::EnableReport() { Report->setEnabled(true); }

// The interval window is told once a computation has ended (ComputeClick).
void MainWindow::ClearIntervals() { intervals_.reset(); }

// Takes shared ownership of the section and enables the Intervals command; the interval window
// itself is refreshed by ComputeClick.
void MainWindow::ShowIntervals(std::shared_ptr<const IntervalSection> section) {
    intervals_ = std::move(section);
    Intervals->setEnabled(true);
}

// The interval window is created on the first click, as its own top-level window owned by this
// one. It gets the presenter's choices and reports changes back through IntervalChoicesChanged.
// Only on that first click is it sized to the usable screen area and placed beside the main
// window, so later clicks keep it where it was left. The table is refreshed on every click.
void MainWindow::IntervalsClick() {
    const bool first = !intervalWindow_;
    if (first) {
        intervalWindow_ = new IntervalWindow(this);
        intervalWindow_->setWindowFlag(Qt::Window);
        intervalWindow_->SetOptions(presenter_.IntervalChoices());
        intervalWindow_->SetOptionsChanged([this](const IntervalOptions& o) { IntervalChoicesChanged(o); });
    }
    ShowIntervalTable();
    if (first) {
        // Beside the main window where the screen has room, clear of the counts.
        if (const QScreen* screen = this->screen()) {
            const QRect area = UsableArea(*screen);
            const QSize frame = FrameOf(*this);
            FitToScreen(intervalWindow_, intervalWindow_->PreferredSize(), intervalWindow_->DesignSize(), area, frame);
            intervalWindow_->move(PlaceBeside(frameGeometry(), intervalWindow_->size() + frame, area));
        }
    }
    intervalWindow_->show();
    intervalWindow_->raise();
    intervalWindow_->activateWindow();
}

void MainWindow::IntervalChoicesChanged(const IntervalOptions& options) {
    presenter_.SetIntervalChoices(options);
    RememberIntervalChoices(options);
    // The report takes a new section only when the presenter returns one.
    if (const auto section = presenter_.RecomputeIntervals()) reportData_.SetIntervals(section);
    if (intervalWindow_) {
        // The window is given the presenter's choices back, so it shows what the presenter holds.
        intervalWindow_->SetOptions(presenter_.IntervalChoices());
        ShowIntervalTable();
    }
}

// Starts from the defaults of IntervalOptions. Each stored value replaces a default only when it
// parses, so a missing or unreadable setting keeps the default. The proportion method changes only
// when the stored key is Clopper-Pearson's; any other text leaves the default method.
IntervalOptions RememberedIntervalChoices() {
    IntervalOptions o;
    const QSettings settings;
    if (const auto level = ParseLevel(settings.value(QStringLiteral("intervals/level")).toString().toStdString())) {
        o.levelTenths = *level;
    }
    if (settings.value(QStringLiteral("intervals/proportion_method")).toString() ==
        QLatin1String(ProportionMethodKey(ProportionMethod::ClopperPearson))) {
        o.proportions = ProportionMethod::ClopperPearson;
    }
    if (const auto prevalence =
            ParsePrevalence(settings.value(QStringLiteral("intervals/prevalence")).toString().toStdString())) {
        o.prevalence = *prevalence;
    }
    return o;
}

// Writes all three choices on every change, under the same keys RememberedIntervalChoices reads,
// in the text forms its parsers accept.
void RememberIntervalChoices(const IntervalOptions& options) {
    QSettings settings;
    settings.setValue(QStringLiteral("intervals/level"), QString::fromStdString(LevelText(options.levelTenths)));
    settings.setValue(QStringLiteral("intervals/proportion_method"),
                      QString::fromLatin1(ProportionMethodKey(options.proportions)));
    settings.setValue(QStringLiteral("intervals/prevalence"), QString::fromStdString(PrevalenceText(options.prevalence)));
}

}  // namespace quorvane
