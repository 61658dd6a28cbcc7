// What leaves the report window: the printed PDF, the clipboard formats and
// the RTF, and the transient notice.

#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ReportSupport.h"
#include "report/DocumentExport.h"
#include "report/NoticeBox.h"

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
    TForm2& r = f.w.Form2;
    EXPECT_EQ(r.windowTitle(), "Tabrix 3.2a: Summary Report");
    EXPECT_EQ(r.size(), QSize(831, 654));
    EXPECT_EQ(r.lbox->geometry(), QRect(8, 5, 815, 641));
    EXPECT_EQ(r.printrep->geometry(), QRect(713, 20, 68, 25));
    EXPECT_EQ(r.printrep->text(), "Print");
    EXPECT_EQ(r.clip->geometry(), QRect(562, 20, 145, 25));
    EXPECT_EQ(r.clip->text(), "copy to clipboard");
    EXPECT_TRUE(r.lbox->isReadOnly());
}

TEST(ReportPrint, ConfirmedDialogPrintsTheWholeDocumentOnce) {
    ReportFixture f("2", "8", "8", "2");
    f.Build();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    QString docName;
    QMarginsF margins;
    f.w.Form2.SetPrintDialog([&](QPrinter& printer, QWidget*) {
        docName = printer.docName();
        if (qEnvironmentVariableIsSet("QUORVANE_KEEP_PDF")) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(qEnvironmentVariable("QUORVANE_KEEP_PDF"));
            return true;
        }
        margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setCopyCount(3);  // the user asks for three
        return true;
    });
    QTest::mouseClick(f.w.Form2.printrep, Qt::LeftButton);
    EXPECT_EQ(docName, "Report print");
    EXPECT_NEAR(margins.left(), 20, 0.01);
    EXPECT_NEAR(margins.right(), 20, 0.01);
    EXPECT_NEAR(margins.top(), 10, 0.01);
    EXPECT_NEAR(margins.bottom(), 10, 0.01);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext found no text";
    EXPECT_EQ(text.count("Tabrix 3.2 Results Report"), 1) << "one copy";
    for (const char* s : {"Friday 5, March, 2021", "Observed Frequencies", "Expected Frequencies",
                          "Summary Results", "Yes/Agree/Success", "Pearson Chi-Square", "7.2000",
                          "-0.6000", "Relative Risk", "0.2500"}) {
        EXPECT_TRUE(text.contains(s)) << s;
    }
}

TEST(ReportPrint, CancelledDialogPrintsNothing) {
    ReportFixture f;
    f.Build();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    f.w.Form2.SetPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    f.w.Form2.printrepClick();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportClipboard, HoldsTheWholeDocumentInFourFormatsAndNothingStaysSelected) {
    ReportFixture f;
    f.Build();
    // The user selected a part of the document first.
    QTextCursor part = f.w.Form2.lbox->textCursor();
    part.setPosition(10);
    part.setPosition(20, QTextCursor::KeepAnchor);
    f.w.Form2.lbox->setTextCursor(part);

    f.w.Form2.clipClick();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    for (const char* format : {"text/rtf", "text/html", "text/plain", "application/vnd.oasis.opendocument.text"}) {
        EXPECT_TRUE(mime->hasFormat(format)) << format;
        EXPECT_FALSE(mime->data(format).isEmpty()) << format;
    }
    const QString plain = mime->text();
    EXPECT_TRUE(plain.startsWith("Friday 5, March, 2021  - 9:05 pm\n"));
    EXPECT_TRUE(mime->html().contains("Tabrix 3.2 Results Report"));
    EXPECT_FALSE(f.w.Form2.lbox->textCursor().hasSelection());
    EXPECT_EQ(f.w.Form2.smbox->Showing().size(), 1);
}

TEST(ReportClipboard, PlainTextTablesReadAsAlignedColumns) {
    ReportFixture f;
    const QStringList lines = DocumentPlainText(f.Build()).split('\n');
    // The value column of the summary starts at the same place on every row.
    const auto valueColumn = [&](const QString& label, const QString& value) {
        for (const QString& l : lines) {
            if (l.startsWith(label)) return static_cast<int>(l.indexOf(value, label.size()));
        }
        return -1;
    };
    const int pearson = valueColumn("Pearson Chi-Square ", "   6.6516");
    EXPECT_GT(pearson, 0);
    EXPECT_EQ(valueColumn("Odds of Outcome NOT given treatment (or not predicted) ", "  0.2500"), pearson);
    EXPECT_EQ(valueColumn("Relative Risk", "  3.3333"), pearson);
    EXPECT_TRUE(lines.contains("Summary Results"));
}

TEST(ReportRtf, IsWellFormedAndCarriesEveryCell) {
    ReportFixture f("2", "8", "8", "2");
    const QTextDocument& doc = f.Build();
    const QByteArray rtf = DocumentRtf(doc);
    if (qEnvironmentVariableIsSet("QUORVANE_KEEP_RTF")) {  // to look at it in a word processor
        QFile out(qEnvironmentVariable("QUORVANE_KEEP_RTF"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(rtf);
    }
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // Groups balance (escaped braces aside) and close at the very end.
    int depth = 0;
    bool closedEarly = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}') {
            --depth;
            if (depth == 0 && rtf.mid(i + 1).trimmed().size() > 0) closedEarly = true;
        }
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(closedEarly);
    EXPECT_TRUE(rtf.contains("{\\colortbl;"));
    EXPECT_TRUE(rtf.contains("\\red247\\green21\\blue75;")) << "crimson";
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue128;")) << "navy";
    EXPECT_TRUE(rtf.contains("\\red255\\green255\\blue215;")) << "pale yellow header";
    EXPECT_TRUE(rtf.contains("Calibri"));
    EXPECT_TRUE(rtf.contains("\\qc"));
    EXPECT_EQ(rtf.count("\\row"), 4 + 4 + 29);
    for (QTextTable* t : Tables(doc)) {
        for (int r = 0; r < t->rows(); ++r) {
            for (int c = 0; c < t->columns(); ++c) {
                const QString text = CellParagraph(t, r, c).text;
                EXPECT_TRUE(rtf.contains(text.toLatin1())) << text.toStdString();
            }
        }
    }
}

TEST(ReportRtf, EscapesSpecialAndNonAsciiCharacters) {
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8("März {a} \\ b"));
    const QByteArray rtf = DocumentRtf(doc);
    EXPECT_TRUE(rtf.contains("M\\u228?rz \\{a\\} \\\\ b"));
}

NoticeTiming ShortTiming() { return {200, 1000, 10, 0, 20}; }

TEST(Notice, LeavesAfterTheMinimumOnceTheUserIsActive) {
    NoticeBox box;
    box.SetTiming(ShortTiming());
    QWidget focusHolder;
    focusHolder.show();
    QPointer<Notice> n = box.Show("   report placed in the clipboard   ");
    EXPECT_EQ(n->Text(), "   report placed in the clipboard   ");
    EXPECT_TRUE(n->testAttribute(Qt::WA_ShowWithoutActivating));
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&focusHolder, Qt::Key_A);  // activity
    QTest::qWait(120);
    EXPECT_FALSE(n.isNull()) << "stays for the minimum time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return n.isNull(); }, 2000)) << "destroyed after it leaves";
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_LT(clock.elapsed(), 900) << "left before the maximum";
}

TEST(Notice, LeavesAtTheMaximumWhenTheUserDoesNothing) {
    NoticeBox box;
    box.SetTiming(ShortTiming());
    QElapsedTimer clock;
    clock.start();
    QPointer<Notice> n = box.Show("idle");
    QTest::qWait(400);
    EXPECT_FALSE(n.isNull()) << "still there after the minimum without activity";
    ASSERT_TRUE(QTest::qWaitFor([&] { return n.isNull(); }, 3000));
    EXPECT_GE(clock.elapsed(), 990);
}

TEST(Notice, ASecondNoticeStandsBelowTheFirstAndNeitherTakesFocus) {
    NoticeBox box;
    box.SetTiming({5000, 5000, 10, 0, 20});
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
