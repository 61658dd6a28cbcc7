#pragma once

// A small RTF reader for the tests: it follows groups, the font and colour
// tables and the character properties the report's RTF uses, and returns the
// text runs with the font and colours each resolves to. Reading the RTF back
// this way checks what a word processor would show, not what the writer
// meant to write.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <map>
#include <vector>

namespace quorvane::testing {

struct RtfRun {
    QString text;
    QString font;      // the family its \f index resolves to
    QColor colour;     // \cf resolved through the colour table
    QColor highlight;  // \highlight resolved; invalid when none
    bool bold = false;
    bool italic = false;
    int halfPoints = 24;
};

struct RtfDocument {
    std::vector<RtfRun> runs;  // in order; consecutive text of one look is one run
    int rows = 0;              // \row count
    bool wellFormed = true;    // groups balance and the document closes at its end
    QString problem;
};

inline RtfDocument ReadRtf(const QByteArray& rtf) {
    RtfDocument doc;
    struct State {
        int font = 0, colour = 0, highlight = 0, halfPoints = 24;
        bool bold = false, italic = false;
        enum Dest { Body, FontTable, ColourTable, Skip } dest = Body;
    };
    std::vector<State> stack{State{}};
    std::map<int, QString> fonts;
    QList<QColor> colours;  // an entry with no colour words is the automatic colour
    bool colourGiven = false;
    int fontIndex = -1;
    QString fontName;
    int red = 0, green = 0, blue = 0;
    int ucSkip = 1;
    int depth = 0;

    const auto emitText = [&](const QString& text) {
        const State& s = stack.back();
        if (s.dest == State::FontTable) {
            fontName += text;
            return;
        }
        if (s.dest != State::Body) return;
        RtfRun run;
        run.font = fonts.count(s.font) ? fonts[s.font] : QString();
        run.colour = s.colour < colours.size() ? colours[s.colour] : QColor();
        run.highlight = s.highlight > 0 && s.highlight < colours.size() ? colours[s.highlight] : QColor();
        run.bold = s.bold;
        run.italic = s.italic;
        run.halfPoints = s.halfPoints;
        if (!doc.runs.empty()) {
            RtfRun& last = doc.runs.back();
            if (last.font == run.font && last.colour == run.colour && last.highlight == run.highlight &&
                last.bold == run.bold && last.italic == run.italic && last.halfPoints == run.halfPoints) {
                last.text += text;
                return;
            }
        }
        run.text = text;
        doc.runs.push_back(run);
    };

    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char ch = rtf[i];
        if (ch == '{') {
            stack.push_back(stack.back());
            ++depth;
            continue;
        }
        if (ch == '}') {
            if (stack.back().dest == State::FontTable && fontIndex >= 0) {
                fonts[fontIndex] = fontName.chopped(fontName.endsWith(';') ? 1 : 0).trimmed();
                fontIndex = -1;
            }
            stack.pop_back();
            --depth;
            if (depth < 0 || stack.empty()) {
                doc.wellFormed = false;
                doc.problem = "a group closes that was never opened";
                return doc;
            }
            if (depth == 0 && !rtf.mid(i + 1).trimmed().isEmpty()) {
                doc.wellFormed = false;
                doc.problem = "text after the document's closing brace";
            }
            continue;
        }
        if (ch == '\r' || ch == '\n') continue;
        if (ch != '\\') {
            if (stack.back().dest == State::ColourTable && ch == ';') {
                colours << (colourGiven ? QColor(red, green, blue) : QColor());
                red = green = blue = 0;
                colourGiven = false;
                continue;
            }
            emitText(QString(QChar(static_cast<uchar>(ch))));
            continue;
        }
        // A control symbol or word.
        ++i;
        if (i >= rtf.size()) break;
        const char c = rtf[i];
        if (c == '\\' || c == '{' || c == '}') {
            emitText(QString(QChar(c)));
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(c))) continue;  // other symbols: ignored
        qsizetype j = i;
        while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
        const QByteArray word = rtf.mid(i, j - i);
        bool hasParam = false;
        int param = 0;
        qsizetype k = j;
        if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(static_cast<unsigned char>(rtf[k])))) {
            qsizetype m = k + 1;
            while (m < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[m]))) ++m;
            param = rtf.mid(k, m - k).toInt();
            hasParam = true;
            k = m;
        }
        if (k < rtf.size() && rtf[k] == ' ') ++k;  // the delimiting blank belongs to the word
        i = k - 1;

        State& s = stack.back();
        if (word == "fonttbl") s.dest = State::FontTable;
        else if (word == "colortbl") s.dest = State::ColourTable;
        else if (s.dest == State::FontTable && word == "f") {
            fontIndex = param;
            fontName.clear();
        } else if (word == "f") s.font = param;
        else if (word == "red") red = param, colourGiven = true;
        else if (word == "green") green = param, colourGiven = true;
        else if (word == "blue") blue = param, colourGiven = true;
        else if (word == "cf") s.colour = param;
        else if (word == "highlight") s.highlight = param;
        else if (word == "b") s.bold = !hasParam || param != 0;
        else if (word == "i") s.italic = !hasParam || param != 0;
        else if (word == "fs") s.halfPoints = param;
        else if (word == "plain") {
            s.font = 0;
            s.colour = 0;
            s.highlight = 0;
            s.bold = s.italic = false;
            s.halfPoints = 24;
        } else if (word == "uc") ucSkip = param;
        else if (word == "u") {
            // A signed 16-bit code: characters above U+7FFF come negative.
            emitText(QString(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param))));
            for (int n = 0; n < ucSkip && i + 1 < rtf.size(); ++n) ++i;  // the fallback character
        } else if (word == "par") emitText(QStringLiteral("\n"));
        else if (word == "cell") emitText(QStringLiteral("\t"));
        else if (word == "row") ++doc.rows;
        else if (word == "tab") emitText(QStringLiteral("\t"));
    }
    if (depth != 0) {
        doc.wellFormed = false;
        doc.problem = "unbalanced groups";
    }
    return doc;
}

// The first run whose text contains `text`, or nullptr.
inline const RtfRun* FindRun(const RtfDocument& doc, const QString& text) {
    for (const RtfRun& r : doc.runs) {
        if (r.text.contains(text)) return &r;
    }
    return nullptr;
}

}  // namespace quorvane::testing
