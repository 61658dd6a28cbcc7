#include "ReportView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace quorvane {

namespace {

// What a screen reader reads of the report: its text with the table-cell
// marks made line ends (Qt's text edit hands them over as they are stored,
// and they are read out as unknown characters). Read-only: no caret to
// move, nothing to select through it.
class ReportViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReportViewAccessible(ReportView* view) : QAccessibleWidget(view, QAccessible::Document) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QString Text() const {
        return ReportView::CleanText(static_cast<const ReportView*>(widget())->document()->toRawText());
    }
};

QAccessibleInterface* ReportViews(const QString& key, QObject* object) {
    auto* view = qobject_cast<ReportView*>(object);
    if (key != QLatin1String(ReportView::staticMetaObject.className()) || !view) return nullptr;
    return new ReportViewAccessible(view);
}

}  // namespace

ReportView::ReportView(QWidget* parent) : QTextEdit(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(ReportViews);
        return true;
    }();
    (void)installed;
}

QString ReportView::CleanText(QString text) {
    // A table in a selection reads U+FDD0 (start of a frame), then each cell's
    // paragraphs, then U+FDD1; QChar::ParagraphSeparator ends paragraphs.
    text.replace(QChar(0xfdd0), QString());
    text.replace(QChar(0xfdd1), QStringLiteral("\n"));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

void ReportView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

QMimeData* ReportView::createMimeDataFromSelection() const {
    auto* mime = new QMimeData;
    mime->setText(CleanText(textCursor().selection().toPlainText()));
    return mime;
}

}  // namespace quorvane
