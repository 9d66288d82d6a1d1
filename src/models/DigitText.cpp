#include "DigitText.h"

#include <QStringView>

namespace {

// Calls visit(codePoint, digit) for each code point of the text, in order,
// until it returns false; digit is the ASCII digit it stands for, if any.
// An unpaired surrogate is a code point of its own (and no digit).
template<typename Visit>
void forEachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        char32_t codePoint = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (!visit(text.mid(i, units), DigitText::asciiDigit(codePoint)))
            return;
        i += units;
    }
}

} // namespace

std::optional<QChar> DigitText::asciiDigit(char32_t codePoint)
{
    if (codePoint >= U'0' && codePoint <= U'9')
        return QChar(char16_t(codePoint));
    // Full-width U+FF10-FF19, Arabic-Indic, the mathematical digits of
    // U+1D7CE-1D7FF and the other decimal digits; superscripts and Roman
    // numerals are not decimal digits.
    if (QChar::category(codePoint) == QChar::Number_DecimalDigit) {
        const int value = QChar::digitValue(codePoint);
        if (value >= 0 && value <= 9)
            return QChar(char16_t(u'0' + value));
    }
    return std::nullopt;
}

QString DigitText::withAsciiDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&out](QStringView units, std::optional<QChar> digit) {
        if (digit)
            out.append(*digit);
        else
            out.append(units);
        return true;
    });
    return out;
}

QString DigitText::digitsOnly(const QString &text, qsizetype limit)
{
    QString digits;
    forEachCodePoint(text, [&digits, limit](QStringView, std::optional<QChar> digit) {
        if (digits.size() >= limit)
            return false;
        if (digit)
            digits.append(*digit);
        return true;
    });
    return digits;
}

bool DigitText::isDigits(const QString &text, qsizetype length)
{
    qsizetype count = 0;
    bool allDigits = true;
    forEachCodePoint(text, [&](QStringView, std::optional<QChar> digit) {
        allDigits = digit.has_value() && ++count <= length;
        return allDigits;
    });
    return allDigits && count == length;
}
