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

inline constexpr int kTextStyleCount = 10;
inline constexpr int kParagraphStyleCount = 2;

// Text styles.
inline constexpr int NormalText = 0;
inline constexpr int Heading = 1;
inline constexpr int Subheading = 2;
inline constexpr int Keywords = 3;
inline constexpr int Jump1 = 4;
inline constexpr int Jump2 = 5;
inline constexpr int MainHeadingBlack = 6;
inline constexpr int Black11Bold = 7;
inline constexpr int Navy11 = 8;
inline constexpr int Red11 = 9;

// Paragraph styles.
inline constexpr int Left = 0;
inline constexpr int Centered = 1;

struct TextStyle {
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

const TextStyle& TextStyleAt(int number);
const char* ParagraphStyleName(int number);

QTextCharFormat TextFormat(int number);
// A paragraph style for a paragraph written in `textStyle` (which sets the
// height of its lines).
QTextBlockFormat ParagraphFormat(int number, int textStyle);

// The style numbers a format carries (-1 when none).
int TextStyleOf(const QTextCharFormat& format);
int ParagraphStyleOf(const QTextBlockFormat& format);

}  // namespace report_styles
}  // namespace quorvane
