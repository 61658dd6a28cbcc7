// Ten thousand Computes with random and malformed counts through the real
// main window, and two hundred report builds: no error escapes but the
// arithmetic ones the program reports, and memory stays flat.

#include <QFile>
#include <random>

#include "GuiTestSupport.h"
#include "mainwindow/MainWindow.h"
#include "report/ReportWindow.h"

namespace quorvane::testing {
namespace {

// The real window, with its warning dialog answered by the test.
class SoakForm : public MainWindow {
public:
    // Counts each warning and answers Ok straight away, so no dialog waits for a user during the
    // run, and the end of the test can check that the random inputs reached the warning paths.
    WarningAnswer Warning(std::string_view) override {
        ++warnings;
        return WarningAnswer::Ok;
    }
    int warnings = 0;
};

// Takes the kB figure from the VmRSS line of /proc/self/status; for example "VmRSS:    123456 kB"
// becomes "123456 kB" after the prefix is cut and trimmed, and then 123456. Returns -1 when the
// file cannot be opened or has no such line, and the ASSERT_GT on the first reading catches that.
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// rng() % 4 picks the kind of entry: a fixed odd or malformed text, a count from 0 to 5 so that
// zero cells are common, a count up to 99999, or a decimal such as 9999 / 7.0, which
// std::to_string writes as "1428.428571".
std::string RandomEntry(std::mt19937& rng) {
    static const char* const kOdd[] = {"", " ", "abc", "1,5", "-3x", "12.34.5", "1e400", "-0", "+7",
                                       "7.", ".5", "1e3", "2.5 ", "-2", "1e308", "0", "0.0001",
                                       "1e-320", "99999999999999999999", "\t4", "Ⅻ"};
    switch (rng() % 4) {
        case 0: return kOdd[rng() % std::size(kOdd)];
        case 1: return std::to_string(rng() % 6);  // small counts, many zeros
        case 2: return std::to_string(rng() % 100000);
        default: return std::to_string((rng() % 10000) / 7.0);
    }
}

TEST(Soak, TenThousandComputesAndTwoHundredReports) {
    SoakForm form;
    ReportWindow report(&form.ReportData(), &form);
    // The print dialog is replaced by a callback that returns false and shows nothing, so report
    // builds never wait on a printer dialog.
    report.SetPrintDialog([](QPrinter&, QWidget*) { return false; });
    std::map<std::string, int> errors;
    // Each error message is tallied by its text, so the checks below can see which kinds of error
    // escaped and how often.
    form.SetErrorHandler([&](const QString& message) { ++errors[message.toStdString()]; });
    form.show();

    // A fixed seed makes every run enter the same sequence of texts.
    std::mt19937 rng(12345);
    long rssAt1000 = 0;
    for (int i = 1; i <= 10000; ++i) {
        QLineEdit* entries[] = {form.countA, form.countB, form.countC, form.countD};
        for (QLineEdit* e : entries) e->setText(QString::fromStdString(RandomEntry(rng)));
        form.ComputeClick();
        // Every 50th Compute rebuilds the report, which gives 10000 / 50 = 200 report builds.
        if (i % 50 == 0) {
            report.FormActivate();
            QCoreApplication::processEvents();
        }
        // The baseline is taken after 1000 Computes, so the limit below applies only to growth
        // over the remaining 9000.
        if (i == 1000) rssAt1000 = ResidentKb();
    }
    const long rssAtEnd = ResidentKb();
    ASSERT_GT(rssAt1000, 0);
    // 5 * 1024 kB is a 5 MiB allowance.
    EXPECT_LT(rssAtEnd - rssAt1000, 5 * 1024) << "RSS grew from " << rssAt1000 << " kB to " << rssAtEnd << " kB";
    std::printf("soak: RSS %ld kB at 1000 Computes, %ld kB at 10000; %d warnings\n", rssAt1000, rssAtEnd,
                form.warnings);

    EXPECT_GT(form.warnings, 1000) << "the inputs reached the warnings";
    for (const auto& [message, count] : errors) {
        EXPECT_TRUE(message == "Invalid floating point operation" || message == "Floating point overflow" ||
                    message == "Floating point division by zero")
            << message;
        std::printf("soak: %d x %s\n", count, message.c_str());
    }
    EXPECT_FALSE(errors.empty()) << "the inputs reached the arithmetic errors";
    EXPECT_TRUE(form.Report->isEnabled());
}

}  // namespace
}  // namespace quorvane::testing
