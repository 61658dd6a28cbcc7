#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace quorvane {

// The report document as RTF, for word processors: fonts, sizes, bold and
// italic, colours, text highlight, paragraph alignment, and the tables with
// their column widths, cell backgrounds and borders.
QByteArray DocumentRtf(const QTextDocument& document);

// The report document as HTML, for browser-based editors: the same fonts,
// colours, highlight, alignment, blank lines and table frames as the RTF,
// each with inline styles (editors drop style sheets).
QString DocumentHtml(const QTextDocument& document);

// The report document as plain text: one line per paragraph, tables as
// aligned columns separated by two blanks.
QString DocumentPlainText(const QTextDocument& document);

}  // namespace quorvane
