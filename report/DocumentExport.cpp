/*
 * Turns a QTextDocument into RTF, into a standalone HTML page and into aligned plain text. All
 * three walk the root frame with WalkFrame, handing each table over whole and each other paragraph
 * in turn, and read table cells paragraph by paragraph through ForEachCellBlock. The RTF writer
 * collects fonts and colours into its tables while it writes the body, so the body is built first
 * and the header carrying those tables is put in front of it afterwards. The plain-text path lays
 * each table out in padded columns, with the numbers of a column lined up on their decimal points.
 */
#include "DocumentExport.h"

#include <QRegularExpression>
#include <optional>
#include <utility>
#include <vector>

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

// Visits a frame's top-level items in order: tables whole, other frames
// inside out, and paragraphs.
template <typename OnTable, typename OnBlock>
void WalkFrame(QTextFrame* frame, const OnTable& onTable, const OnBlock& onBlock) {
    // A non-table frame is recursed into, so its items are visited in place among the items around
    // it; a table goes to onTable whole and its cells are not walked here.
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                onTable(table);
            } else {
                WalkFrame(child, onTable, onBlock);
            }
        } else if (it.currentBlock().isValid()) {
            onBlock(it.currentBlock());
        }
    }
}

// Visits the paragraphs of a table cell.
template <typename OnBlock>
void ForEachCellBlock(const QTextTableCell& cell, const OnBlock& onBlock) {
    // A cell's paragraphs run from the block of its first cursor position up to the block holding
    // its last one; the loop stops at the first block that starts past that position.
    const int end = cell.lastCursorPosition().position();
    for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid() && block.position() <= end;
         block = block.next()) {
        onBlock(block);
    }
}

// Pixels (at 96 per inch) to twips.
int Twips(double pixels) { return static_cast<int>(std::lround(pixels * 15)); }

// Writes RTF for one document; fonts_ and colours_ grow while the body is written and then become
// the header's font and colour tables.
class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& document) : document_(document) {}

    QByteArray Write() {
        // Registering these before the body fixes black at colour 1 and silver at colour 2,
        // whatever the body uses later.
        Colour(QColor(Qt::black));   // \cf1: borders and default text
        Colour(QColor(192, 192, 192));  // silver cell lines
        QByteArray body;
        // The body has to come before the header because writing it is what fills fonts_ and
        // colours_.
        WriteFrame(document_.rootFrame(), body);

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        // A font's number is its position in fonts_, so each \fN in the body matches entry N here.
        for (int i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fswiss\\fcharset0 " + Escape(fonts_[i]) + ";}";
        }
        // The leading ';' is the empty entry 0, the automatic colour, which is why Colour numbers
        // from 1.
        out += "}\n{\\colortbl;";
        for (const QColor& c : colours_) {
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                   "\\blue" + QByteArray::number(c.blue()) + ";";
        }
        // Paper size and margins are given in twips, 1440 per inch.
        out += "}\n\\viewkind4\\paperw11906\\paperh16838\\margl1134\\margr1134\\margt567\\margb567\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    // Returns the family's index in fonts_, appending the family the first time it is seen, so
    // equal families share one \f number.
    int Font(const QString& family) {
        qsizetype i = fonts_.indexOf(family);
        if (i < 0) {
            fonts_ << family;
            i = fonts_.size() - 1;
        }
        return static_cast<int>(i);
    }

    // Colours are compared after conversion to RGB, so the same colour given in another spec
    // reuses its entry; the number returned is one past the index, so the first colour registered
    // is 1.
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

    // Each run restates font, size, weight, italic and colour, so it does not depend on the run
    // before it. A missing family falls back to Calibri and a missing size to 11 pt; \fs counts
    // half-points, so 11 pt becomes \fs22.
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
            // The same colour number goes into all three RTF character-shading controls.
            out += "\\highlight" + bg + "\\chcbpat" + bg + "\\cb" + bg;
        }
        return out + " ";
    }

    QByteArray Paragraph(const QTextBlock& block, bool inTable) {
        // \pard\plain resets paragraph and character formatting, so nothing carries over from the
        // previous paragraph.
        QByteArray out = "\\pard\\plain";
        if (inTable) out += "\\intbl";
        // Only centring is kept; any other alignment is written as \ql. Spacing before and after
        // is zero and line spacing is single.
        out += (block.blockFormat().alignment() & Qt::AlignHCenter) ? "\\qc" : "\\ql";
        out += "\\sb0\\sa0\\sl240\\slmult1 ";
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            // Each fragment is its own group, so its formatting ends at the closing brace.
            out += "{" + CharFormat(fragment.charFormat()) + Escape(fragment.text()) + "}";
            any = true;
        }
        // An empty paragraph keeps the height of its style's font.
        if (!any) out += "{" + CharFormat(block.charFormat()) + "}";
        return out;
    }

    // Gives nothing for a side with no width or no brush, so the cell has no border there; a width
    // that rounds below one twip is written as 1.
    static QByteArray Border(const char* side, double width, const QBrush& brush, int colour) {
        if (width <= 0 || brush.style() == Qt::NoBrush) return {};
        return QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw" +
               QByteArray::number(std::max(1, Twips(width))) + "\\brdrcf" + QByteArray::number(colour);
    }

    // An RTF table has no object of its own: each row repeats its cell definitions (borders,
    // shading, right edges) after \trowd, then gives each cell's paragraphs ended by \cell, and
    // closes with \row.
    void WriteTable(QTextTable* table, QByteArray& out) {
        const QTextTableFormat tf = table->format();
        const QList<QTextLength> widths = tf.columnWidthConstraints();
        for (int r = 0; r < table->rows(); ++r) {
            out += "\\trowd\\trgaph15\\trleft0";
            int right = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCellFormat cf = table->cellAt(r, c).format().toTableCellFormat();
                // The border colour is registered before Border checks the side, so it takes a
                // colour-table entry even when no border is written.
                out += Border("t", cf.topBorder(), cf.topBorderBrush(), Colour(cf.topBorderBrush().color()));
                out += Border("l", cf.leftBorder(), cf.leftBorderBrush(), Colour(cf.leftBorderBrush().color()));
                out += Border("b", cf.bottomBorder(), cf.bottomBorderBrush(), Colour(cf.bottomBorderBrush().color()));
                out += Border("r", cf.rightBorder(), cf.rightBorderBrush(), Colour(cf.rightBorderBrush().color()));
                if (cf.background().style() != Qt::NoBrush) {
                    out += "\\clcbpat" + QByteArray::number(Colour(cf.background().color()));
                }
                // A column without a fixed width constraint counts as 120 px. \cellx takes the
                // running right edge, so a 100 px column followed by a 120 px one gives 1500 and
                // 3300 twips.
                const double px = c < widths.size() && widths[c].type() == QTextLength::FixedLength
                                      ? widths[c].rawValue()
                                      : 120;
                right += Twips(px);
                out += "\\cellx" + QByteArray::number(right);
            }
            out += "\n";
            for (int c = 0; c < table->columns(); ++c) {
                bool first = true;
                ForEachCellBlock(table->cellAt(r, c), [&](const QTextBlock& block) {
                    // Paragraphs inside one cell are separated by \par, with none after the last,
                    // since \cell ends it.
                    if (!first) out += "\\par";
                    out += Paragraph(block, true);
                    first = false;
                });
                out += "\\cell\n";
            }
            out += "\\row\n";
        }
    }

    // Each paragraph outside a table ends with \par and a newline.
    void WriteFrame(QTextFrame* frame, QByteArray& out) {
        WalkFrame(
            frame, [&](QTextTable* table) { WriteTable(table, out); },
            [&](const QTextBlock& block) { out += Paragraph(block, false) + "\\par\n"; });
    }

    const QTextDocument& document_;
    QStringList fonts_;
    QList<QColor> colours_;
};

// Writes the document as a complete UTF-8 HTML page that uses inline styles only.
class HtmlWriter {
public:
    explicit HtmlWriter(const QTextDocument& document) : document_(document) {}

    QString Write() {
        QString body;
        WriteFrame(document_.rootFrame(), body);
        return QStringLiteral(
                   "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head>\n"
                   "<body style=\"margin:0\">\n") +
               body + QStringLiteral("</body></html>\n");
    }

private:
    // #rrggbb, without alpha.
    static QString Css(const QColor& c) { return c.name(QColor::HexRgb); }

    // Uses the same defaults as the RTF run format: Calibri and 11 pt when unset, and black text
    // when there is no foreground brush.
    static QString CharStyle(const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = families.isEmpty() ? QStringLiteral("Calibri") : families.first();
        const double points = f.fontPointSize() > 0 ? f.fontPointSize() : 11;
        QString style = QStringLiteral("font-family:'%1';font-size:%2pt;font-weight:%3;font-style:%4;")
                            .arg(family)
                            .arg(points)
                            .arg(f.fontWeight() >= QFont::Bold ? QStringLiteral("bold") : QStringLiteral("normal"))
                            .arg(f.fontItalic() ? QStringLiteral("italic") : QStringLiteral("normal"));
        const QColor fg = f.foreground().style() != Qt::NoBrush ? f.foreground().color() : QColor(Qt::black);
        style += QStringLiteral("color:%1;").arg(Css(fg));
        if (f.background().style() != Qt::NoBrush) {
            style += QStringLiteral("background-color:%1;").arg(Css(f.background().color()));
        }
        // Leading blanks of fixed-width numbers are part of the text.
        // Blanks kept (the fixed number texts), lines wrapped where a cell is
        // too narrow for its text.
        return style + QStringLiteral("white-space:pre-wrap;");
    }

    QString Paragraph(const QTextBlock& block) {
        // As in RTF, only centring is kept; anything else is left-aligned, and paragraph margins
        // are zero.
        const bool centred = (block.blockFormat().alignment() & Qt::AlignHCenter) != 0;
        QString out = QStringLiteral("<p style=\"margin:0;line-height:1.22;text-align:%1;\">")
                          .arg(centred ? QStringLiteral("center") : QStringLiteral("left"));
        bool any = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            // The text is escaped first; only a fragment made entirely of blanks gets non-breaking
            // spaces, while blanks inside other text rely on pre-wrap.
            QString text = fragment.text().toHtmlEscaped();
            // A paragraph of one blank is a blank line: browsers would drop it.
            if (text.trimmed().isEmpty()) text.replace(u' ', QChar(0xA0));
            out += QStringLiteral("<span style=\"%1\">%2</span>").arg(CharStyle(fragment.charFormat()), text);
            any = true;
        }
        // An empty paragraph keeps the height of its style's font.
        if (!any) out += QStringLiteral("<span style=\"%1\">&nbsp;</span>").arg(CharStyle(block.charFormat()));
        return out + QStringLiteral("</p>\n");
    }

    // Unlike the RTF border, an absent side is written out as none; a present side takes its width
    // in px and its brush colour.
    static QString Border(const char* side, double width, const QBrush& brush) {
        if (width <= 0 || brush.style() == Qt::NoBrush) {
            return QStringLiteral("border-%1:none;").arg(QLatin1String(side));
        }
        return QStringLiteral("border-%1:%2px solid %3;").arg(QLatin1String(side)).arg(width).arg(Css(brush.color()));
    }

    // The table's background defaults to white when it has no brush.
    void WriteTable(QTextTable* table, QString& out) {
        const QTextTableFormat tf = table->format();
        const QList<QTextLength> widths = tf.columnWidthConstraints();
        out += QStringLiteral("<table cellspacing=\"0\" style=\"border-collapse:collapse;background-color:%1;\">\n")
                   .arg(Css(tf.background().style() != Qt::NoBrush ? tf.background().color() : QColor(Qt::white)));
        for (int r = 0; r < table->rows(); ++r) {
            out += QStringLiteral("<tr>");
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                QString style = QStringLiteral("padding:%1px;vertical-align:top;").arg(tf.cellPadding());
                if (c < widths.size() && widths[c].type() == QTextLength::FixedLength) {
                    // The CSS width excludes padding on both sides, so a 100 px column with 4 px
                    // padding gets width:92px; an unconstrained column gets no width.
                    style += QStringLiteral("width:%1px;").arg(widths[c].rawValue() - 2 * tf.cellPadding());
                }
                style += Border("top", cf.topBorder(), cf.topBorderBrush());
                style += Border("left", cf.leftBorder(), cf.leftBorderBrush());
                style += Border("bottom", cf.bottomBorder(), cf.bottomBorderBrush());
                style += Border("right", cf.rightBorder(), cf.rightBorderBrush());
                if (cf.background().style() != Qt::NoBrush) {
                    style += QStringLiteral("background-color:%1;").arg(Css(cf.background().color()));
                }
                out += QStringLiteral("<td style=\"%1\">").arg(style);
                ForEachCellBlock(cell, [&](const QTextBlock& block) { out += Paragraph(block); });
                out += QStringLiteral("</td>");
            }
            out += QStringLiteral("</tr>\n");
        }
        out += QStringLiteral("</table>\n");
    }

    void WriteFrame(QTextFrame* frame, QString& out) {
        WalkFrame(
            frame, [&](QTextTable* table) { WriteTable(table, out); },
            [&](const QTextBlock& block) { out += Paragraph(block); });
    }

    const QTextDocument& document_;
};

// Joins a cell's paragraphs with single blanks, giving one line of text per cell for the plain
// layout.
QString CellText(const QTextTableCell& cell) {
    QStringList lines;
    ForEachCellBlock(cell, [&](const QTextBlock& block) { lines << block.text(); });
    return lines.join(u' ');
}

// A cell's text as a number split at its decimal point ("-12.50%" is
// "-12" and ".50%"); nullopt for a text that is not a number (a label, a
// word, a method).
std::optional<std::pair<QString, QString>> DecimalParts(const QString& text) {
    // Matches an optional minus and digits, then either a fraction with an optional E exponent and
    // optional %, or a bare %. Capture 1 is the whole part and capture 2 is everything from the
    // point on, empty when absent: "7" gives "7" and "", "3%" gives "3" and "%", while ".5" or
    // "1,5" match nothing.
    static const QRegularExpression number(QStringLiteral(R"(^(-?[0-9]+)(\.[0-9]+(E[+-][0-9]+)?%?|%)?$)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return std::pair{m.captured(1), m.captured(2)};
}

// Appends a frame's plain-text lines: one per paragraph, and one per table row.
void PlainFrame(QTextFrame* frame, QStringList& lines) {
    // Each column of a table as wide as its widest cell; the numbers of a
    // column lined up on their decimal points (their fixed-width blanks
    // dropped), other texts from the column's left.
    const auto table = [&](QTextTable* t) {
        const int rows = t->rows(), columns = t->columns();
        std::vector<std::vector<QString>> texts(static_cast<std::size_t>(rows), std::vector<QString>(static_cast<std::size_t>(columns)));
        std::vector<int> whole(static_cast<std::size_t>(columns), 0), fraction(static_cast<std::size_t>(columns), 0),
            widths(static_cast<std::size_t>(columns), 0);
        // First pass: a cell whose trimmed text is a number widens its column's whole and fraction
        // parts; any other cell widens the column's text width by its untrimmed length.
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QString text = CellText(t->cellAt(r, c));
                texts[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = text;
                const auto parts = DecimalParts(text.trimmed());
                const auto k = static_cast<std::size_t>(c);
                if (parts) {
                    whole[k] = std::max(whole[k], static_cast<int>(parts->first.size()));
                    fraction[k] = std::max(fraction[k], static_cast<int>(parts->second.size()));
                } else {
                    widths[k] = std::max(widths[k], static_cast<int>(text.size()));
                }
            }
        }
        // A column is as wide as its longest text or its widest whole part plus its widest
        // fraction, whichever is more: for "12.5" and "-3.25%" the whole part is 2, the fraction 4
        // and the width 6.
        for (int c = 0; c < columns; ++c) {
            const auto k = static_cast<std::size_t>(c);
            widths[k] = std::max(widths[k], whole[k] + fraction[k]);
        }
        for (int r = 0; r < rows; ++r) {
            QString line;
            for (int c = 0; c < columns; ++c) {
                const auto k = static_cast<std::size_t>(c);
                const QString& text = texts[static_cast<std::size_t>(r)][k];
                // Columns are separated by two blanks, and trailing blanks are cut from each
                // finished line.
                if (c > 0) line += QStringLiteral("  ");
                const auto parts = DecimalParts(text.trimmed());
                // A number is padded on the left of its whole part so the decimal points line up,
                // then every cell is padded on the right to the column width; a text that is not a
                // number keeps its own blanks.
                const QString cell = parts ? parts->first.rightJustified(whole[k]) + parts->second : text;
                line += cell.leftJustified(widths[k]);
            }
            while (line.endsWith(u' ')) line.chop(1);
            lines << line;
        }
    };
    // Paragraphs outside tables are copied as their plain text.
    WalkFrame(frame, table, [&](const QTextBlock& block) { lines << block.text(); });
}

}  // namespace

// Each export builds a fresh writer, so the fonts and colours gathered for one document never
// reach another.
QByteArray DocumentRtf(const QTextDocument& document) { return RtfWriter(document).Write(); }

QString DocumentHtml(const QTextDocument& document) { return HtmlWriter(document).Write(); }

QString DocumentPlainText(const QTextDocument& document) {
    QStringList lines;
    PlainFrame(document.rootFrame(), lines);
    // The result always ends in a newline, after the last line.
    return lines.join(u'\n') + u'\n';
}

}  // namespace quorvane
