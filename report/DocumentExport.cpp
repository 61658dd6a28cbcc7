#include "DocumentExport.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Pixels (at 96 per inch) to twips.
int Twips(double pixels) { return static_cast<int>(std::lround(pixels * 15)); }

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}

    QByteArray Write() {
        Colour(QColor(Qt::black));   // \cf1: borders and default text
        Colour(QColor(192, 192, 192));  // silver cell lines
        QByteArray body;
        WriteFrame(document_.rootFrame(), body);

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fswiss\\fcharset0 " + Escape(fonts_[i]) + ";}";
        }
        out += "}\n{\\colortbl;";
        for (const QColor& c : colours_) {
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                   "\\blue" + QByteArray::number(c.blue()) + ";";
        }
        out += "}\n\\viewkind4\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt567\\margb567\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    int Font(const QString& family) {
        qsizetype i = fonts_.indexOf(family);
        if (i < 0) {
            fonts_ << family;
            i = fonts_.size() - 1;
        }
        return static_cast<int>(i);
    }

    int Colour(const QColor& colour) {
        const QColor c = colour.toRgb();
        qsizetype i = colours_.indexOf(c);
        if (i < 0) {
            colours_ << c;
            i = colours_.size() - 1;
        }
        return static_cast<int>(i) + 1;  // index 0 is the automatic colour
    }

    static QByteArray Escape(const QString& text) {
        QByteArray out;
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                out += '\\';
                out += static_cast<char>(u);
            } else if (u == u'\t') {
                out += "\\tab ";
            } else if (u < 0x80 && u >= 0x20) {
                out += static_cast<char>(u);
            } else if (u >= 0x80) {
                out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + "?";
            }
        }
        return out;
    }

    QByteArray CharFormat(const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? QStringLiteral("Calibri") : families.first();
        QByteArray out = "\\f" + QByteArray::number(Font(family));
        const double points = f.fontPointSize() > 0 ? f.fontPointSize() : 11;
        out += "\\fs" + QByteArray::number(static_cast<int>(std::lround(points * 2)));
        out += f.fontWeight() >= QFont::Bold ? "\\b" : "\\b0";
        out += f.fontItalic() ? "\\i" : "\\i0";
        const QColor fg = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor(Qt::black);
        out += "\\cf" + QByteArray::number(Colour(fg));
        if (f.background().style() != Qt::NoBrush) {
            const QByteArray bg = QByteArray::number(Colour(f.background().color()));
            out += "\\highlight" + bg + "\\chcbpat" + bg + "\\cb" + bg;
        }
        return out + " ";
    }

    QByteArray Paragraph(const QTextBlock& block, bool inTable) {
        QByteArray out = "\\pard\\plain";
        if (inTable) out += "\\intbl";
        out += (block.blockFormat().alignment() & Qt::AlignHCenter) ? "\\qc" : "\\ql";
        out += "\\sb0\\sa0\\sl240\\slmult1 ";
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            out += "{" + CharFormat(fragment.charFormat()) + Escape(fragment.text()) + "}";
            any = true;
        }
        // An empty paragraph keeps the height of its style's font.
        if (!any) out += "{" + CharFormat(block.charFormat()) + "}";
        return out;
    }

    static QByteArray Border(const char* side, double width, const QBrush& brush, int colour) {
        if (width <= 0 || brush.style() == Qt::NoBrush) return {};
        return QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw" +
               QByteArray::number(std::max(1, Twips(width))) + "\\brdrcf" + QByteArray::number(colour);
    }

    void WriteTable(QTextTable* table, QByteArray& out) {
        const QTextTableFormat tf = table->format();
        const QList<QTextLength> widths = tf.columnWidthConstraints();
        for (int r = 0; r < table->rows(); ++r) {
            out += "\\trowd\\trgaph15\\trleft0";
            int right = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCellFormat cf = table->cellAt(r, c).format().toTableCellFormat();
                out += Border("t", cf.topBorder(), cf.topBorderBrush(), Colour(cf.topBorderBrush().color()));
                out += Border("l", cf.leftBorder(), cf.leftBorderBrush(), Colour(cf.leftBorderBrush().color()));
                out += Border("b", cf.bottomBorder(), cf.bottomBorderBrush(), Colour(cf.bottomBorderBrush().color()));
                out += Border("r", cf.rightBorder(), cf.rightBorderBrush(), Colour(cf.rightBorderBrush().color()));
                if (cf.background().style() != Qt::NoBrush) {
                    out += "\\clcbpat" + QByteArray::number(Colour(cf.background().color()));
                }
                const double px = c < widths.size() && widths[c].type() == QTextLength::FixedLength
                                      ? widths[c].rawValue()
                                      : 120;
                right += Twips(px);
                out += "\\cellx" + QByteArray::number(right);
            }
            out += "\n";
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextBlock block = cell.firstCursorPosition().block();
                const int end = cell.lastCursorPosition().position();
                bool first = true;
                while (block.isValid() && block.position() <= end) {
                    if (!first) out += "\\par";
                    out += Paragraph(block, true);
                    first = false;
                    block = block.next();
                }
                out += "\\cell\n";
            }
            out += "\\row\n";
        }
    }

    void WriteFrame(QTextFrame* frame, QByteArray& out) {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child)) {
                    WriteTable(table, out);
                } else {
                    WriteFrame(child, out);
                }
            } else if (it.currentBlock().isValid()) {
                out += Paragraph(it.currentBlock(), false) + "\\par\n";
            }
        }
    }

    const QTextDocument& document_;
    QStringList fonts_;
    QList<QColor> colours_;
};

QString CellText(const QTextTableCell& cell) {
    QStringList lines;
    QTextBlock block = cell.firstCursorPosition().block();
    const int end = cell.lastCursorPosition().position();
    while (block.isValid() && block.position() <= end) {
        lines << block.text();
        block = block.next();
    }
    return lines.join(u' ');
}

void PlainFrame(QTextFrame* frame, QStringList& lines) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(child);
            if (!table) {
                PlainFrame(child, lines);
                continue;
            }
            QList<int> widths(table->columns(), 0);
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    widths[c] = std::max(widths[c], static_cast<int>(CellText(table->cellAt(r, c)).size()));
                }
            }
            for (int r = 0; r < table->rows(); ++r) {
                QString line;
                for (int c = 0; c < table->columns(); ++c) {
                    if (c > 0) line += QStringLiteral("  ");
                    line += CellText(table->cellAt(r, c)).leftJustified(widths[c]);
                }
                while (line.endsWith(u' ')) line.chop(1);
                lines << line;
            }
        } else if (it.currentBlock().isValid()) {
            lines << it.currentBlock().text();
        }
    }
}

}  // namespace

QByteArray DocumentRtf(const QTextDocument& document) { return RtfWriter(document).Write(); }

QString DocumentPlainText(const QTextDocument& document) {
    QStringList lines;
    PlainFrame(document.rootFrame(), lines);
    return lines.join(u'\n') + u'\n';
}

}  // namespace quorvane
