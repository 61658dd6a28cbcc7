#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFormat>

#include "engine/Colours.h"

namespace quorvane {

// The report's style sheet: ten numbered text styles and two paragraph
// styles. Every text of the report carries one of each; the numbers are
// kept in the formats so that exporters and tests can read them back.
namespace report_styles {

inline constexpr int kTextStyleProperty = QTextFormat::UserProperty + 1;
inline constexpr int kParagraphStyleProperty = QTextFormat::UserProperty + 2;
inline constexpr int kItemNameProperty = QTextFormat::UserProperty + 3;

// What a text of the report is. The numbers are the style sheet's, in its
// order (an exported document names them: "Normal text", "Heading", ...).
enum class TextStyle : int {
    Body = 0,          // "Normal text"
    Heading = 1,       // "Heading"
    Subheading = 2,    // "Subheading": the expected table's margins
    Probability = 3,   // "Keywords": probabilities and expected frequencies, in blue
    Total = 4,         // "Jump 1": the observed margins and "Totals"
    Date = 5,          // "Jump 2": the date line
    Title = 6,         // "Main Heading_black"
    TableHeading = 7,  // "black 11 bold": headings, column headers, N
    RowLabel = 8,      // "navy 11": a statistic's name
    Negative = 9,      // "red 11": a value below zero
};
inline constexpr int kTextStyleCount = 10;

// How a paragraph stands: "Paragraph Style" (left) or "Centered".
enum class ParagraphStyle : int { Left = 0, Centered = 1 };
inline constexpr int kParagraphStyleCount = 2;

struct TextStyleSpec {
    const char* name;
    const char* family;
    int points;
    bool bold;
    bool italic;
    bool windowText;  // the system window-text colour rather than `colour`
    Colour colour;
    bool hasBackground;
    Colour background;
};

const TextStyleSpec& TextStyleAt(TextStyle style);
const char* ParagraphStyleName(ParagraphStyle style);

QTextCharFormat TextFormat(TextStyle style);
// A paragraph style for a paragraph written in `text` (which sets the height
// of its lines).
QTextBlockFormat ParagraphFormat(ParagraphStyle style, TextStyle text);

// The style numbers a format carries (-1 when none).
int TextStyleOf(const QTextCharFormat& format);
int ParagraphStyleOf(const QTextBlockFormat& format);

}  // namespace report_styles
}  // namespace quorvane
