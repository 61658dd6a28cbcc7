#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <optional>

#include "IntervalWindow.h"
#include "ReportSource.h"
#include "ResultGrid.h"
#include "ResultPresenter.h"
#include "WindowOps.h"
#include "WindowSnapshot.h"

namespace quorvane {

// The main window: the entry panel drawing the 2x2 table, the two result
// grids and the commands Compute, Help and Generate a Report. It provides
// the Compute command's presenter with its window operations.
class MainWindow : public QWidget, public WindowOps {
    Q_OBJECT

public:
    using HelpOpener = std::function<bool(const QString& path)>;
    using ErrorHandler = std::function<void(const QString& message)>;

    explicit MainWindow(QWidget* parent = nullptr);

    // The window's inside as designed.
    static constexpr QSize kDesignSize{984, 656};

    // Where the Generate a Report command shows its window (modally).
    void SetReportWindow(QDialog* form2) { form2_ = form2; }
    // Shows an error that escapes a command; the application installs its error box.
    void SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }
    // Opens the help page with the desktop's default handler; replaceable for tests.
    void SetHelpOpener(HelpOpener opener) { helpOpener_ = std::move(opener); }
    // The program the default opener runs (xdg-open), and how long it is
    // watched for a failure.
    void SetHelpProgram(QString program, int watchMs) {
        helpProgram_ = std::move(program);
        helpWatchMs_ = watchMs;
    }
    // Where Help looks when the starting directory has no HTML/index.html:
    // beside the program, then in the installed data directory.
    void SetHelpFallbacks(QStringList directories) { helpFallbacks_ = std::move(directories); }
    // The help pages Help tries, in order.
    QStringList HelpCandidates() const;

    const TableStats& Stats() const { return presenter_.Stats(); }
    // What the report shows: the window as the last computation that accepted
    // its counts left it (not the entries as they stand now).
    const ReportSource& ReportData() const { return reportData_; }
    const QString& StartDir() const { return startDir_; }
    const QString& HelpPath() const { return helpPath_; }

    // Commands.
    void ComputeClick();
    void HelpClick();
    void ReportClick();
    // Opens (or brings up) the non-modal interval window, which then follows
    // every later Compute while it is open.
    void IntervalsClick();
    IntervalWindow* IntervalsWindow() const { return intervalWindow_; }
    // The level and proportion method chosen in the interval window:
    // remembered for the next start, and the last accepted table's section
    // computed again with them (the interval window and the report show it).
    void IntervalChoicesChanged(const IntervalOptions& options);
    const IntervalOptions& IntervalChoices() const { return presenter_.IntervalChoices(); }

    // WindowOps
    std::string EntryText(Entry entry) override;
    void SetEntryText(Entry entry, std::string_view text) override;
    WarningAnswer Warning(std::string_view message) override;
    void FocusEntry(Entry entry) override;
    void CloseMainWindow() override;
    void SetLabelVisible(Label label, bool visible) override;
    void SetZeroCellWarningText(std::string_view caption) override;
    void SetCellText(Grid grid, int column, int row, std::string_view text) override;
    void SetCoefficientCellColour(int column, int row, Colour colour) override;
    void EnableReport() override;
    void ClearIntervals() override;
    void ShowIntervals(std::shared_ptr<const IntervalSection> section) override;

    QLineEdit* EntryControl(Entry entry) const;
    QLabel* LabelControl(Label label) const;
    ResultGrid* GridControl(Grid grid) const { return grid == Grid::Coefficients ? coefficientGrid : decisionGrid; }

    // Controls. For whoever compares with the original layout, its names:
    // designPanel Panel1 (the window's background), tablePanel Panel2 (the counts); countA..countD Edit1..Edit4;
    // marginAC, marginBD, marginAB, marginCD, totalN Edit26..Edit30;
    // expectedA..expectedD Edit32..Edit35; coefficientGrid rg1, decisionGrid
    // rg2; zeroCellWarning Label22, instruction Label53, expectedLowWarning
    // Label62; variable1Caption Label1, cellALetter..cellDLetter Label2..Label5,
    // rowYesCaption Label6, rowNoCaption Label7, variable2Caption Label10,
    // rowPresentCaption Label24, rowAbsentCaption Label25, columnCode1 Label26,
    // columnCode0 Label27, rowCode1 Label33, rowCode0 Label35, columnYesCaption
    // Label36, columnPresentCaption Label32, columnNoCaption Label34,
    // columnAbsentCaption Label37, truePositiveCaption..falseNegativeCaption
    // Label54..Label57, totalNCaption Label59, marginalsCaption Label8,
    // expectedLeftCaption Label58, expectedRightCaption Label9.
    QFrame* designPanel;
    QFrame* tablePanel;
    QLineEdit *countA, *countB, *countC, *countD;
    QLabel *variable1Caption, *cellALetter, *cellBLetter, *cellCLetter, *cellDLetter, *rowYesCaption, *rowNoCaption, *variable2Caption;
    QLabel *rowPresentCaption, *rowAbsentCaption, *columnCode1, *columnCode0, *rowCode1, *rowCode0, *columnYesCaption;
    QLabel *columnPresentCaption, *columnNoCaption, *columnAbsentCaption, *truePositiveCaption, *trueNegativeCaption, *falsePositiveCaption, *falseNegativeCaption;
    QLineEdit *marginAC, *marginBD, *marginAB, *marginCD, *totalN;
    QLabel* totalNCaption;
    QLineEdit *expectedA, *expectedB, *expectedC, *expectedD;
    QLabel *marginalsCaption, *instruction, *expectedLeftCaption, *expectedRightCaption;
    QPushButton *Compute, *Help;
    ResultGrid *coefficientGrid, *decisionGrid;
    QLabel *zeroCellWarning, *expectedLowWarning;
    QPushButton* Report;
    QPushButton* Intervals;  // "Intervals & Exact Tests"

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void DescribeForScreenReaders();
    void CaptureReportData();
    // Shows what a computation has written so far (before a dialog, and at
    // its end); between these, entry texts wait and grids collect changes.
    void ShowWrites();
    // Hands the interval window the last computation's counts, section and notes.
    void ShowIntervalTable();
    void ShowHelpProblem(const QString& text);
    void ShowHelpNotOpened(const QString& path);
    bool OpenWithDesktop(const QString& path);

    ResultPresenter presenter_;
    WindowSnapshot reportData_;
    std::shared_ptr<const IntervalSection> intervals_;  // shared with the report's snapshot
    IntervalWindow* intervalWindow_ = nullptr;  // made when first opened
    std::array<QString, 4> intervalCounts_;     // the counts of the last computation, as typed
    QString intervalProblem_;                   // why they have no section; empty when they have one
    bool computing_ = false;
    std::vector<std::pair<QLineEdit*, QString>> pendingEntries_;
    // Grid writes of a computation, kept until it shows them: the last text
    // and colour of each cell written (a computation clears every result and
    // writes most of them again).
    struct PendingCell {
        bool hasText = false, hasColour = false;
        std::string text;
        Colour colour = 0;
    };
    std::array<std::vector<PendingCell>, 2> pendingCells_;
    std::array<std::vector<int>, 2> pendingOrder_;  // the written cells' indexes
    void KeepCellWrite(Grid grid, int column, int row, const std::string_view* text, const Colour* colour);
    QDialog* form2_ = nullptr;
    ErrorHandler errorHandler_;
    HelpOpener helpOpener_;
    QString helpProgram_ = QStringLiteral("xdg-open");
    int helpWatchMs_ = 3000;
    QString startDir_;
    QString helpPath_;
    QFont zeroCellFont_;  // the zero-cell warning's design font
    QStringList helpFallbacks_;
};

// The interval level and proportion method remembered from the last run
// (QSettings; the defaults when none or unreadable), and remembering them.
IntervalOptions RememberedIntervalChoices();
void RememberIntervalChoices(const IntervalOptions& options);

}  // namespace quorvane
