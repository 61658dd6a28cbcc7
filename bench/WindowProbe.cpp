// Start-up and Compute probe for the real main window, and the same start-up
// for a bare Qt window built the same way (QUORVANE_BARE_WINDOW). The program
// exits right after the window's first paint. Given the launch time
// (QUORVANE_LAUNCH_NS, the launcher's CLOCK_REALTIME in nanoseconds just
// before it started the program), it prints the time from launch until the
// first frame was painted and sent to the display (shown_ms): what the user
// waits for, without the tearing down at exit that the process's whole wall
// time also holds. It then prints its peak RSS and, for the real window given
// the argument "compute", the time of Compute clicks.

#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

#ifndef QUORVANE_BARE_WINDOW
#include <QDialog>
#include <QDir>
#include <QTextEdit>
#include <QFile>
#include <QPrinter>

#include "app/Application.h"
#include "widgets/Fonts.h"
#else
#include <QLabel>
#include <QWidget>
#endif

namespace {

// The first paint of anything in `window` (its own surface may be covered
// by a scroll area's viewport).
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            seen_ = true;
            // Runs once the whole frame is painted and flushed.
            QTimer::singleShot(0, qApp, [this] {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                shownNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
                QCoreApplication::quit();
            });
        }
        return false;
    }
    long long shownNs = 0;

private:
    QWidget* window_;
    bool seen_ = false;
};

#ifndef QUORVANE_BARE_WINDOW
// Notes when the report's document is first painted, then closes the window.
class ReportPainted : public QObject {
public:
    explicit ReportPainted(QDialog* window) : window_(window) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            at = std::chrono::steady_clock::now();
            QTimer::singleShot(0, window_, &QDialog::reject);
        }
        return false;
    }
    std::chrono::steady_clock::time_point at;

private:
    QDialog* window_;
    bool done_ = false;
};
#endif

long PeakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

[[maybe_unused]] double MedianMicros(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // With QUORVANE_PHASES set, the time each start-up phase took, on
    // standard error: what delays the first paint.
    const bool phases = qEnvironmentVariableIsSet("QUORVANE_PHASES");
    auto last = std::chrono::steady_clock::now();
    const auto phase = [&](const char* name) {
        const auto now = std::chrono::steady_clock::now();
        if (phases) std::fprintf(stderr, "%s %.2f ms\n", name, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    QApplication app(argc, argv);
    phase("application");
#ifndef QUORVANE_BARE_WINDOW
    quorvane::InstallFontSubstitutes();
    phase("fonts");
    quorvane::AppWindows windows;
    phase("windows");
    FirstPaint firstPaint(&windows.mainWindow);
    app.installEventFilter(&firstPaint);
    windows.ShowMain();
    phase("show");
#else
    QWidget window;
    window.resize(984, 656);
    QLabel hello(QStringLiteral("Hello"), &window);
    FirstPaint firstPaint(&window);
    app.installEventFilter(&firstPaint);
    window.show();
#endif
    QApplication::exec();
    phase("first paint");
    app.removeEventFilter(&firstPaint);
    if (const QByteArray launched = qgetenv("QUORVANE_LAUNCH_NS"); !launched.isEmpty()) {
        std::printf("shown_ms %.2f\n", static_cast<double>(firstPaint.shownNs - launched.toLongLong()) / 1e6);
    }
    std::printf("peak_rss_kb %ld\n", PeakRssKb());

#ifndef QUORVANE_BARE_WINDOW
    if (argc < 2) return 0;  // "compute": also time Compute clicks and the report
    quorvane::MainWindow& f = windows.mainWindow;
    f.countA->setText("10");
    f.countB->setText("5");
    f.countC->setText("3");
    f.countD->setText("12");
    if (std::string_view(argv[1]) == "clicks") {  // for a profiler: clicks and nothing else
        for (int i = 0; i < 50000; ++i) f.Compute->click();
        return 0;
    }
    // CPU time of the GUI thread: what the click costs, not what the shared
    // machine's other work adds to the wall clock.
    const auto cpuMicros = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    std::vector<double> click, clickAndPaint;
    for (int i = 0; i < 200; ++i) {
        const double t0 = cpuMicros();
        f.Compute->click();
        const double t1 = cpuMicros();
        f.repaint();  // draw every updated cell now
        const double t2 = cpuMicros();
        click.push_back(t1 - t0);
        clickAndPaint.push_back(t2 - t0);
    }
    std::printf("compute_click_us %.1f\ncompute_click_and_repaint_us %.1f\n", MedianMicros(click),
                MedianMicros(clickAndPaint));

    // The report: building the whole document, and printing it to a PDF file.
    std::vector<double> build, print;
    for (int i = 0; i < 30; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        windows.reportWindow.FormActivate();
        const auto t1 = std::chrono::steady_clock::now();
        build.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    const QString pdf = QDir::temp().filePath(QStringLiteral("quorvane-bench-report.pdf"));
    windows.reportWindow.SetPrintDialog([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    for (int i = 0; i < 10; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        windows.reportWindow.PrintClick();
        const auto t1 = std::chrono::steady_clock::now();
        print.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    QFile::remove(pdf);
    std::printf("report_build_ms %.2f\nreport_pdf_print_ms %.1f\n", MedianMicros(build) / 1000,
                MedianMicros(print) / 1000);

    // Generate a Report until the report window has painted, for 10, 5, 3,
    // 12 and with a count typed as 100,001 characters.
    const auto openReport = [&] {
        std::vector<double> open;
        for (int i = 0; i < 7; ++i) {
            ReportPainted painted(&windows.reportWindow);
            windows.reportWindow.reportView->viewport()->installEventFilter(&painted);
            const auto t0 = std::chrono::steady_clock::now();
            f.Report->click();  // returns when the window has closed again
            open.push_back(std::chrono::duration<double, std::micro>(painted.at - t0).count());
        }
        return MedianMicros(open) / 1000;
    };
    const double normal = openReport();
    f.countA->setText(QString(100000, u'0') + u'1');
    f.Compute->click();
    const double longEntry = openReport();
    std::printf("report_open_ms %.1f\nreport_open_long_entry_ms %.1f\n", normal, longEntry);
#endif
    return 0;
}
