/*
 * Wraps the caption greedily at single blanks and paints each line in its own band, one font
 * height tall, aligned horizontally as the label is.
 */
#include "WrapLabel.h"

#include <QPainter>

namespace quorvane {

QStringList WrapLabel::Lines() const {
    const QFontMetrics metrics(font());
    const int available = contentsRect().width();
    QStringList lines;
    QString line;
    for (const QString& word : text().split(u' ')) {
        // line stays null until the first word, so a first word wider than the label goes on the
        // first line instead of after an empty one.
        const QString candidate = line.isNull() ? word : line + u' ' + word;
        if (!line.isNull() && metrics.horizontalAdvance(candidate.trimmed()) > available) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isNull()) lines << line;
    return lines;
}

void WrapLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int lineHeight = QFontMetrics(font()).height();
    // Only the horizontal flags are kept; each line is top-aligned within its band.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    int top = area.top();
    for (const QString& line : Lines()) {
        painter.drawText(QRect(area.left(), top, area.width(), lineHeight),
                         static_cast<int>(horizontal | Qt::AlignTop), line);
        top += lineHeight;
    }
}

}  // namespace quorvane
