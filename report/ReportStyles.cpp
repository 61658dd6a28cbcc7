#include "ReportStyles.h"

#include <QFont>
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
constexpr std::array<TextStyle, kTextStyleCount> kTextStyles = {{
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

}  // namespace

const TextStyle& TextStyleAt(int number) { return kTextStyles.at(static_cast<std::size_t>(number)); }

const char* ParagraphStyleName(int number) {
    return number == Centered ? "Centered" : "Paragraph Style";
}

QTextCharFormat TextFormat(int number) {
    const TextStyle& s = TextStyleAt(number);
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
    f.setProperty(kTextStyleProperty, number);
    return f;
}

QTextBlockFormat ParagraphFormat(int number) {
    QTextBlockFormat f;
    f.setAlignment(number == Centered ? Qt::AlignHCenter : Qt::AlignLeft);
    f.setLeftMargin(0);
    f.setRightMargin(0);
    f.setTopMargin(0);
    f.setBottomMargin(0);
    f.setTextIndent(0);
    f.setLineHeight(100, QTextBlockFormat::ProportionalHeight);
    f.setProperty(kParagraphStyleProperty, number);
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
