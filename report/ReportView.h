#pragma once

#include <QTextEdit>

namespace quorvane {

// The report's read-only view: the usual keys move through the document
// (Ctrl+Home and Ctrl+End to its ends, as the arrows and Page keys do
// without a caret), and a selection copied from it is plain text without
// the characters that mark table cells inside a text document (U+FDD0,
// U+FDD1), cells separated by tabs.
class ReportView : public QTextEdit {
    Q_OBJECT

public:
    explicit ReportView(QWidget* parent = nullptr);

    // A document's text with its table-cell marks made tabs and line ends.
    static QString CleanText(QString text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
};

}  // namespace quorvane
