#pragma once

#include <QLabel>

namespace quorvane {

// A label whose caption wraps at blanks within its fixed width, lines one font
// height apart (without the extra leading Qt's own wrapping adds), each line
// aligned as the label is. The design's label heights allow for exactly that
// spacing.
class WrapLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The caption split into the lines it is drawn in.
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quorvane
