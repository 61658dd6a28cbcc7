#include "ReportStyles.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <QGuiApplication>
#include <QPalette>
#include <array>

#include "widgets/QtColour.h"

namespace quorvane::report_styles {

namespace {

constexpr Colour kCrimson = colours::WarningRed;
constexpr Colour kNavy = colours::Navy;
constexpr Colour kBlue = colours::Blue;
constexpr Colour kGreen = 32768;
constexpr Colour kBlack = colours::Black;
constexpr Colour kWhite = colours::White;

// clang-format off
constexpr std::array<TextStyleSpec, kTextStyleCount> kTextStyles = {{
    // name                  family     pt  bold   italic window colour    bg     background
    {"Normal text",          "Calibri", 11, false, false, true,  kBlack,   false, 0},
    {"Heading",              "Calibri", 14, true,  false, false, kCrimson, false, 0},
    {"Subheading",           "Calibri", 11, true,  false, false, kNavy,    false, 0},
    {"Keywords",             "Calibri", 11, false, false, false, kBlue,    false, 0},
    {"Jump 1",               "Calibri", 11, true,  false, false, kCrimson, false, 0},
    {"Jump 2",               "Arial",   10, false, true,  false, kGreen,   false, 0},
    {"Main Heading_black",   "Calibri", 14, true,  false, false, kBlack,   false, 0},
    {"black 11 bold",        "Calibri", 11, true,  false, true,  kBlack,   false, 0},
    {"navy 11",              "Calibri", 11, false, false, false, kNavy,    false, 0},
    {"red 11",               "Calibri", 11, false, false, false, kCrimson, true,  kWhite},
}};
// clang-format on

// The line gap (leading) of a text style's font, in document pixels; fonts
// are looked up once.
qreal LineGap(TextStyle textStyle) {
    static std::array<qreal, kTextStyleCount> gaps{};
    static std::array<bool, kTextStyleCount> known{};
    const auto i = static_cast<std::size_t>(textStyle);
    if (!known.at(i)) {
        gaps[i] = std::max<qreal>(0, QFontMetricsF(TextFormat(textStyle).font()).leading());
        known[i] = true;
    }
    return gaps[i];
}

}  // namespace

const TextStyleSpec& TextStyleAt(TextStyle style) { return kTextStyles.at(static_cast<std::size_t>(style)); }

const char* ParagraphStyleName(ParagraphStyle style) {
    return style == ParagraphStyle::Centered ? "Centered" : "Paragraph Style";
}

QTextCharFormat TextFormat(TextStyle style) {
    const TextStyleSpec& s = TextStyleAt(style);
    QTextCharFormat f;
    f.setFontFamilies({QString::fromLatin1(s.family)});
    f.setFontPointSize(s.points);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    // No ligatures: text copied out of a printed (PDF) report must read
    // "Relative", not "Rela" + an unmappable "ti" glyph + "ve".
    f.setFontStyleStrategy(QFont::PreferNoShaping);
    f.setForeground(s.windowText ? QGuiApplication::palette().color(QPalette::WindowText)
                                 : ToQColor(s.colour));
    if (s.hasBackground) f.setBackground(ToQColor(s.background));
    f.setProperty(kTextStyleProperty, static_cast<int>(style));
    return f;
}

QTextBlockFormat ParagraphFormat(ParagraphStyle style, TextStyle textStyle) {
    QTextBlockFormat f;
    f.setAlignment(style == ParagraphStyle::Centered ? Qt::AlignHCenter : Qt::AlignLeft);
    f.setLeftMargin(0);
    f.setRightMargin(0);
    f.setTopMargin(0);
    f.setBottomMargin(0);
    f.setTextIndent(0);
    // Single spacing as word processors give it: the font's ascent and
    // descent, without the extra line gap some fonts declare (Carlito's adds
    // a fifth to every line, which pushed the report onto a second page).
    f.setLineHeight(-LineGap(textStyle), QTextBlockFormat::LineDistanceHeight);
    f.setProperty(kParagraphStyleProperty, static_cast<int>(style));
    return f;
}

int TextStyleOf(const QTextCharFormat& format) {
    return format.hasProperty(kTextStyleProperty) ? format.intProperty(kTextStyleProperty) : -1;
}

int ParagraphStyleOf(const QTextBlockFormat& format) {
    return format.hasProperty(kParagraphStyleProperty) ? format.intProperty(kParagraphStyleProperty)
                                                       : -1;
}

}  // namespace quorvane::report_styles
