#include <QGuiApplication>
// What leaves the report window: the printed PDF, the clipboard formats and
// the RTF, and the transient notice.

#include <QAccessible>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <QPageSize>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <cctype>

#include "ReportSupport.h"
#include "report/DocumentExport.h"
#include "RtfReader.h"
#include "report/NoticeBox.h"
#include "report/ReportDate.h"

namespace quorvane::testing {
namespace {

QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportWindow, StandsAsDesigned) {
    ReportFixture f;
    ReportWindow& r = f.w.reportWindow;
    EXPECT_EQ(r.windowTitle(), "Quorvane " QUORVANE_VERSION ": Summary Report");
    EXPECT_EQ(r.size(), QSize(831, 654));
    EXPECT_EQ(r.reportView->geometry(), QRect(8, 36, 815, 610));
    EXPECT_EQ(r.printButton->geometry(), QRect(755, 6, 68, 25));
    EXPECT_EQ(r.printButton->text(), "Print");
    EXPECT_EQ(r.copyButton->geometry(), QRect(604, 6, 145, 25));
    // The buttons stand beside the document, never over its text.
    EXPECT_FALSE(r.printButton->geometry().intersects(r.reportView->geometry()));
    EXPECT_FALSE(r.copyButton->geometry().intersects(r.reportView->geometry()));
    EXPECT_EQ(r.copyButton->text(), "copy to clipboard");
    EXPECT_TRUE(r.reportView->isReadOnly());
}

// The usual keys reach the document's ends, and a selection copied from it
// carries no table-cell marks (U+FDD0, U+FDD1) into other programs.
TEST(ReportWindow, KeysReachTheEndsAndCopiedTextIsClean) {
    ReportFixture f;
    ReportWindow& r = f.w.reportWindow;
    r.show();
    QScrollBar* bar = r.reportView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(r.reportView, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(r.reportView, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->minimum());
    r.reportView->selectAll();
    r.reportView->copy();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.contains("Pearson Chi-Square")) << text.left(200).toStdString();
    EXPECT_FALSE(text.contains(QChar(0xfdd0)));
    EXPECT_FALSE(text.contains(QChar(0xfdd1)));
    EXPECT_FALSE(text.contains(QChar::ParagraphSeparator));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(r.reportView);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->textInterface(), nullptr);
    const QString heard = view->textInterface()->text(0, view->textInterface()->characterCount());
    EXPECT_TRUE(heard.contains("Pearson Chi-Square"));
    EXPECT_FALSE(heard.contains(QChar(0xfdd0))) << "a screen reader reads the document's text";
    EXPECT_FALSE(heard.contains(QChar(0xfdd1)));
    r.hide();
}

int PdfPages(const QString& path) {
    // pdftotext ends every page with a form feed.
    return static_cast<int>(PdfText(path).count(QChar('\f')));
}

// Prints the report of `f` to a PDF file through the real print path, on
// A4 unless another page size is given; returns what the print job saw.
struct PrintSeen {
    bool printed = false;
    int copies = 0;
    bool collate = false;
    QString docName;
    QMarginsF margins;
};

PrintSeen PrintToPdf(ReportFixture& f, const QString& pdf, const QPageSize& size = QPageSize(QPageSize::A4)) {
    PrintSeen seen;
    f.w.reportWindow.SetPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setPageSize(size);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setCopyCount(3);  // the user asks for three
        printer.setCollateCopies(false);
        return true;
    });
    f.w.reportWindow.SetPrintJob([&](const QTextDocument& doc, QPrinter& printer) {
        seen.printed = true;
        seen.copies = printer.copyCount();
        seen.collate = printer.collateCopies();
        seen.docName = printer.docName();
        seen.margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        PrintDocument(doc, printer);
    });
    QTest::mouseClick(f.w.reportWindow.printButton, Qt::LeftButton);
    return seen;
}

TEST(ReportPrint, PrintsOneCollatedCopyWithTheThreeTablesOnTheFirstA4Page) {
    ReportFixture f;
    f.Build();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    const PrintSeen seen = PrintToPdf(f, pdf);
    ASSERT_TRUE(seen.printed);
    EXPECT_EQ(seen.copies, 1) << "one copy, whatever the dialog said";
    EXPECT_TRUE(seen.collate);
    EXPECT_EQ(seen.docName, "Report print");
    EXPECT_NEAR(seen.margins.left(), 20, 0.01);
    EXPECT_NEAR(seen.margins.right(), 20, 0.01);
    EXPECT_NEAR(seen.margins.top(), 10, 0.01);
    EXPECT_NEAR(seen.margins.bottom(), 10, 0.01);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext found no text";
    // The three tables on the first page; the interval section after them.
    const QStringList pages = text.split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Relative Risk")) << "the last summary row is on page 1";
    EXPECT_TRUE(pages[0].contains("3.3333"));
    EXPECT_FALSE(pages[0].contains("Fisher's Exact Test"));
    EXPECT_TRUE(pages[1].contains("Fisher's Exact Test"));
    EXPECT_EQ(text.count("Quorvane " QUORVANE_VERSION " Results Report"), 1);
    for (const char* s : {"Friday 5, March, 2021", "Observed Frequencies", "Expected Frequencies",
                          "Summary Results", "Yes/Agree/Success", "Pearson Chi-Square", "6.6516",
                          "Relative Risk", "3.3333"}) {
        EXPECT_TRUE(text.contains(s)) << s;
    }
}

// The interval table fits the page at the widest methods (99 %,
// Clopper-Pearson): printed, every method reads whole, and the RTF copy's
// rows end inside its text area (A4 less two margins of 1134 twips).
TEST(ReportPdf, IntervalTableFitsThePrintableWidth) {
    ReportFixture f;
    IntervalOptions widest;
    widest.levelTenths = 990;
    widest.proportions = ProportionMethod::ClopperPearson;
    f.w.mainWindow.IntervalChoicesChanged(widest);
    f.Build();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    ASSERT_TRUE(PrintToPdf(f, pdf).printed);
    const QString text = PdfText(pdf);
    for (const char* method : {"Clopper-Pearson exact", "Log method (Simel)", "Fleiss-Cohen-Everitt SE",
                               "Newcombe hybrid score", "conditional MLE, exact", "logit (Mercaldo)"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(method))) << method;
    }
    const QByteArray rtf = DocumentRtf(f.Build());
    int widest_row = 0;
    for (qsizetype at = rtf.indexOf("\\cellx"); at >= 0; at = rtf.indexOf("\\cellx", at + 1)) {
        qsizetype end = at + 6;
        while (end < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[end]))) ++end;
        widest_row = std::max(widest_row, rtf.mid(at + 6, end - at - 6).toInt());
    }
    EXPECT_GT(widest_row, 0);
    EXPECT_LE(widest_row, 11906 - 2 * 1134);
    f.w.mainWindow.IntervalChoicesChanged(IntervalOptions{});
}

// The darkest-ink rows of a page image: for each pixel row, the longest run
// of dark pixels.
int LongestDarkRun(const QImage& image, int y) {
    int longest = 0, run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = qGray(image.pixel(x, y)) < 80 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(ReportPrint, ATableBrokenAcrossPagesIsClosedAndRepeatsItsHeader) {
    ReportFixture f("2", "8", "8", "2");
    f.Build();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    // A4 wide, A5 high: the summary table breaks across pages.
    ASSERT_TRUE(PrintToPdf(f, pdf, QPageSize(QSizeF(210, 148), QPageSize::Millimeter)).printed);
    ASSERT_GE(PdfPages(pdf), 2);

    const QStringList page2 = PdfText(pdf).split('\f').value(1).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(page2.isEmpty());
    EXPECT_EQ(page2.first().simplified(), "Coefficient Value Probability") << "the header row repeats";

    // Page 1: the lowest ink is the closing line of the frame, as wide as the
    // table, not a side line running on to the foot of the page.
    QProcess render;
    render.start("pdftoppm", {"-r", "72", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, dir.filePath("page1")});
    ASSERT_TRUE(render.waitForFinished(20000));
    const QImage page(dir.filePath("page1.png"));
    ASSERT_FALSE(page.isNull());
    int lowest = -1;
    for (int y = page.height() - 1; y >= 0 && lowest < 0; --y) {
        if (LongestDarkRun(page, y) > 0) lowest = y;
    }
    ASSERT_GT(lowest, 0);
    // The summary table is 615 px wide at 96 dpi: 461 pixels at 72.
    EXPECT_GT(LongestDarkRun(page, lowest), 400) << "row " << lowest;
}

TEST(ReportPrint, CancelledDialogPrintsNothing) {
    ReportFixture f;
    f.Build();
    bool printed = false;
    f.w.reportWindow.SetPrintDialog([&](QPrinter&, QWidget*) { return false; });
    f.w.reportWindow.SetPrintJob([&](const QTextDocument&, QPrinter&) { printed = true; });
    f.w.reportWindow.PrintClick();
    EXPECT_FALSE(printed);
}

TEST(ReportClipboard, HoldsTheWholeDocumentAndTheViewStaysWhereItWas) {
    ReportFixture f;
    ReportWindow& r = f.w.reportWindow;
    r.show();  // builds the document
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    // The user scrolled down and selected a part of the document.
    QScrollBar* bar = r.reportView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(100);
    QTextCursor part = r.reportView->textCursor();
    part.setPosition(300);
    part.setPosition(320, QTextCursor::KeepAnchor);
    r.reportView->setTextCursor(part);
    bar->setValue(100);

    r.CopyClick();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    for (const char* format : {"text/rtf", "application/rtf", "text/html", "text/plain"}) {
        EXPECT_FALSE(mime->data(format).isEmpty()) << format;
    }
    // Not offered: a MIME type that names another format, and an
    // OpenDocument export that loses the fonts, backgrounds and rules.
    EXPECT_FALSE(mime->hasFormat("text/richtext"));
    EXPECT_FALSE(mime->hasFormat("application/vnd.oasis.opendocument.text"));
    EXPECT_EQ(mime->text(), DocumentPlainText(*r.Document()));
    EXPECT_TRUE(mime->text().startsWith("Friday 5, March, 2021  - 9:05 pm\n"));
    EXPECT_FALSE(r.reportView->textCursor().hasSelection());
    EXPECT_EQ(bar->value(), 100) << "the view did not jump";
    EXPECT_EQ(r.noticeBox->Showing().size(), 1);
    r.hide();
}

// In the plain text the numbers of a column line up on their decimal
// points, whatever their widths (fixed-width blanks, a sign, a percentage).
TEST(ReportClipboard, PlainTextNumbersLineUpOnTheirDecimalPoints) {
    ReportFixture f("2", "8", "8", "2");
    f.Build();
    f.w.reportWindow.CopyClick();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    // The decimal point of the value after a row's label (the first one
    // past the label), and of the probability after it.
    const auto points = [&](const QString& label) {
        for (const QString& l : lines) {
            if (!l.startsWith(label)) continue;
            const qsizetype value = l.indexOf('.', label.size());
            return std::pair<qsizetype, qsizetype>(value, value < 0 ? -1 : l.indexOf('.', value + 1));
        }
        return std::pair<qsizetype, qsizetype>(-1, -1);
    };
    const auto pearson = points("Pearson Chi-Square ");  // "   6.4000", "0.0114..."
    ASSERT_GT(pearson.first, 0);
    for (const char* label : {"Likelihood Ratio ", "Pearson r/Phi ", "Improvement Over Chance (IOC)",
                              "Relative Improvement Over Chance (RIOC)", "Sensitivity ", "False Positive Rate (False Alarm) ",
                              "Odds Ratio"}) {
        EXPECT_EQ(points(label).first, pearson.first) << label;
    }
    EXPECT_EQ(points("Likelihood Ratio ").second, pearson.second) << "the probabilities too";
    EXPECT_EQ(points("Pearson r/Phi ").second, pearson.second);
    EXPECT_TRUE(lines.contains("Summary Results"));
}

TEST(ReportClipboard, HtmlKeepsTheFrameBlankLinesFontsAndColours) {
    ReportFixture f("2", "8", "8", "2");
    const QString html = DocumentHtml(f.Build());
    // The black outer frame and the silver inner lines, cell by cell.
    EXPECT_TRUE(html.contains("border-top:1px solid #000000")) << "frame top";
    EXPECT_TRUE(html.contains("border-bottom:1px solid #000000")) << "frame bottom";
    EXPECT_TRUE(html.contains("border-left:1px solid #c0c0c0")) << "silver lines";
    EXPECT_EQ(html.count("<table"), 4);
    EXPECT_EQ(html.count("<tr>"), 4 + 4 + 29 + kIntervalRowCount + 1);
    // A browser reads it back as the same texts and colours.
    QTextDocument back;
    back.setHtml(html);
    QStringList blankLines;
    for (auto it = back.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentBlock().text() == QString(QChar(0xA0))) blankLines << it.currentBlock().text();
    }
    EXPECT_EQ(blankLines.size(), 5) << "the blank lines between the parts survive";
    const auto lookOf = [&](const QString& text) {
        for (QTextBlock b = back.begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                if (it.fragment().text() == text) return it.fragment().charFormat();
            }
        }
        ADD_FAILURE() << "no fragment " << text.toStdString();
        return QTextCharFormat();
    };
    const QTextCharFormat red = lookOf(" -0.6000");
    EXPECT_EQ(red.foreground().color(), QColor(0xF7, 0x15, 0x4B));
    EXPECT_EQ(red.background().color(), QColor(Qt::white));
    EXPECT_EQ(lookOf("Pearson Chi-Square ").foreground().color(), QColor(0, 0, 0x80));
    EXPECT_EQ(lookOf("0.0072904").foreground().color(), QColor(0, 0, 0xFF));
    const QTextCharFormat date = lookOf("Friday 5, March, 2021  - 9:05 pm");
    EXPECT_EQ(date.fontFamilies().toStringList().value(0), "Arial");
    EXPECT_TRUE(date.fontItalic());
    EXPECT_EQ(lookOf("Quorvane " QUORVANE_VERSION " Results Report").fontPointSize(), 14);
}

TEST(ReportRtf, ReadsBackAsTheSameTextsFontsAndColours) {
    // A Japanese date line has characters above U+8000, which RTF writes as
    // negative 16-bit codes.
    ReportFixture f("2", "8", "8", "2");
    f.w.reportWindow.SetLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    const QByteArray rtf = DocumentRtf(f.Build());
    if (qEnvironmentVariableIsSet("QUORVANE_KEEP_RTF")) {  // to look at it in a word processor
        QFile out(qEnvironmentVariable("QUORVANE_KEEP_RTF"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(rtf);
    }
    const RtfDocument doc = ReadRtf(rtf);
    ASSERT_TRUE(doc.wellFormed) << doc.problem.toStdString();
    EXPECT_EQ(doc.rows, 4 + 4 + 29 + kIntervalRowCount + 1);

    const QString dateLine = ReportDateText(QDateTime(QDate(2021, 3, 5), QTime(21, 5)),
                                            QLocale(QLocale::Japanese, QLocale::Japan));
    ASSERT_TRUE(std::any_of(dateLine.begin(), dateLine.end(), [](QChar c) { return c.unicode() > 0x8000; }));
    const RtfRun* date = FindRun(doc, dateLine);
    ASSERT_NE(date, nullptr) << "the date line reads back whole";
    EXPECT_EQ(date->font, "Arial");
    EXPECT_EQ(date->colour, QColor(0, 0x80, 0));
    EXPECT_TRUE(date->italic);
    EXPECT_EQ(date->halfPoints, 20);

    struct Expect {
        const char* text;
        const char* font;
        QColor colour;
        QColor highlight;
        bool bold;
    };
    const Expect expected[] = {
        {"Quorvane " QUORVANE_VERSION " Results Report", "Calibri", Qt::black, {}, true},
        {"Totals", "Calibri", QColor(0xF7, 0x15, 0x4B), {}, true},
        {"Pearson Chi-Square ", "Calibri", QColor(0, 0, 0x80), {}, false},
        {"   7.2000", "Calibri", Qt::black, {}, false},
        {"0.0072904", "Calibri", QColor(0, 0, 0xFF), {}, false},
        {" -0.6000", "Calibri", QColor(0xF7, 0x15, 0x4B), Qt::white, false},
        {"Coefficient", "Calibri", Qt::black, {}, true},
    };
    for (const Expect& e : expected) {
        const RtfRun* run = FindRun(doc, e.text);
        ASSERT_NE(run, nullptr) << e.text;
        EXPECT_EQ(run->font, e.font) << e.text;
        EXPECT_EQ(run->colour, e.colour) << e.text;
        EXPECT_EQ(run->highlight, e.highlight) << e.text;
        EXPECT_EQ(run->bold, e.bold) << e.text;
    }
}

TEST(ReportRtf, EscapesSpecialAndNonAsciiCharacters) {
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8("März {a} \\ b 金"));
    const QByteArray rtf = DocumentRtf(doc);
    // RTF's \u takes a signed 16-bit number: U+91D1 is -28207, U+00E4 is 228.
    EXPECT_TRUE(rtf.contains("\\u-28207?")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\u228?"));
    EXPECT_TRUE(rtf.contains("\\{a\\}"));
    const RtfDocument back = ReadRtf(rtf);
    ASSERT_TRUE(back.wellFormed);
    ASSERT_FALSE(back.runs.empty());
    EXPECT_TRUE(back.runs.front().text.startsWith(QString::fromUtf8("März {a} \\ b 金")));
}

TEST(ReportWindow, ShowsNoBlinkingCaret) {
    ReportFixture f;
    ReportWindow& r = f.w.reportWindow;
    r.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&r));
    // A click in the view, after the blank line's blank, where a caret would
    // stand (run at scale 1 and, by a second test entry, 1.5).
    QTextCursor c = r.reportView->textCursor();
    c.setPosition(r.Document()->firstBlock().next().position() + 1);
    const QRect at = r.reportView->cursorRect(c);
    QTest::mouseClick(r.reportView->viewport(), Qt::LeftButton, {}, at.center() + QPoint(1, 0));
    ASSERT_EQ(QApplication::focusWidget(), r.reportView);
    const QRect caret = r.reportView->cursorRect().adjusted(-1, -1, 1, 1);
    // Over more than one blink period, the caret's place stays blank.
    for (int i = 0; i < 4; ++i) {
        const QImage shot = r.reportView->viewport()->grab(caret).toImage();
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                ASSERT_GT(qGray(shot.pixel(x, y)), 200) << "a caret is drawn at " << x << "," << y;
            }
        }
        QTest::qWait(300);
    }
    r.hide();
}

// A clock the test moves by hand: the notices' timing is checked against it,
// so a busy machine (slow ticks, late events) cannot make a test fail, and
// no test bounds the wall-clock time from above.
struct HandClock {
    qint64 now = 0;
    NoticeTiming With(NoticeTiming timing) {
        timing.clock = [this] { return now; };
        return timing;
    }
};

// Lets the tick timer run a few times at the clock's present time.
void LetItTick(int tickMs) { QTest::qWait(4 * tickMs); }

bool LeavesSoon(const QPointer<Notice>& n) { return QTest::qWaitFor([&] { return n.isNull(); }, 10000); }

TEST(Notice, LeavesAtTheMinimumOnceTheUserIsActiveAndAtTheMaximumOtherwise) {
    HandClock clock;
    NoticeBox box;
    box.SetTiming(clock.With({200, 1000, 10, 0, 20, {}}));
    QWidget focusHolder;
    focusHolder.show();
    QPointer<Notice> active = box.Show("   report placed in the clipboard   ");
    EXPECT_EQ(active->Text(), "   report placed in the clipboard   ");
    EXPECT_TRUE(active->testAttribute(Qt::WA_ShowWithoutActivating));
    QTest::keyClick(&focusHolder, Qt::Key_A);  // activity
    clock.now = 199;
    LetItTick(10);
    ASSERT_FALSE(active.isNull()) << "stays for the minimum time";
    clock.now = 200;
    EXPECT_TRUE(LeavesSoon(active)) << "destroyed once the minimum is reached";

    QPointer<Notice> idle = box.Show("idle");  // shown at 200; no activity since
    clock.now = 200 + 999;
    LetItTick(10);
    ASSERT_FALSE(idle.isNull()) << "without activity it stays past the minimum, to the maximum";
    clock.now = 200 + 1000;
    EXPECT_TRUE(LeavesSoon(idle)) << "destroyed at the maximum";
}

TEST(Notice, DefaultTimingStaysTwoSecondsWithActivityAndFourWithout) {
    HandClock clock;
    NoticeBox box;
    box.SetTiming(clock.With(NoticeTiming{}));  // the timing a real copy uses
    QWidget focusHolder;
    focusHolder.show();
    QPointer<Notice> busy = box.Show("busy");
    QTest::keyClick(&focusHolder, Qt::Key_A);
    clock.now = 1999;
    LetItTick(100);
    ASSERT_FALSE(busy.isNull()) << "stays for the 2 s minimum";
    clock.now = 2000;
    EXPECT_TRUE(LeavesSoon(busy));

    QPointer<Notice> quiet = box.Show("quiet");
    clock.now = 2000 + 3999;
    LetItTick(100);
    ASSERT_FALSE(quiet.isNull()) << "without activity it stays until the 4 s maximum";
    clock.now = 2000 + 4000;
    EXPECT_TRUE(LeavesSoon(quiet));
}

TEST(Notice, HasRoundedCornersCutOutOfTheWindow) {
    NoticeBox box;
    box.SetTiming({5000, 5000, 10, 0, 20, {}});
    Notice* n = box.Show("   report placed in the clipboard   ");
    // Without a compositor nothing is translucent: the corners are simply
    // not part of the window.
    EXPECT_FALSE(n->testAttribute(Qt::WA_TranslucentBackground));
    const QRegion shape = n->mask();
    ASSERT_FALSE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(n->width() - 1, n->height() - 1)));
    EXPECT_TRUE(shape.contains(n->rect().center()));
    EXPECT_TRUE(shape.contains(QPoint(n->width() / 2, 0)));
    delete n;
}

TEST(Notice, ASecondNoticeStandsBelowTheFirstAndNeitherTakesFocus) {
    NoticeBox box;
    box.SetTiming({5000, 5000, 10, 0, 20, {}});
    QWidget owner;
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    Notice* first = box.Show("first");
    Notice* second = box.Show("second");
    EXPECT_GT(second->y(), first->geometry().bottom());
    EXPECT_EQ(box.Showing().size(), 2);
    EXPECT_EQ(QApplication::activeWindow(), &owner);
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE(std::abs(first->geometry().center().x() - centre.x()), 1);
    EXPECT_LE(std::abs(first->geometry().center().y() - centre.y()), 1);
    delete first;
    delete second;
}

}  // namespace
}  // namespace quorvane::testing
