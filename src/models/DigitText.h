#pragma once

#include <QString>
#include <optional>

// Digits as Chinese input methods type them: in full-width mode (and in some
// locales' own scripts) a digit is not the ASCII one, but the service takes
// ASCII digits only. Text is read by code point, so digits outside the basic
// plane (the mathematical digits, for example) count like any other.
namespace DigitText {

// The ASCII digit a decimal digit of any script stands for; nothing for
// every other character.
[[nodiscard]] std::optional<QChar> asciiDigit(char32_t codePoint);
// The text with every decimal digit turned into its ASCII digit; other
// characters stay as they are.
[[nodiscard]] QString withAsciiDigits(const QString &text);
// Only the decimal digits of the text, as ASCII digits, at most limit of them.
[[nodiscard]] QString digitsOnly(const QString &text, qsizetype limit);
// True when the text is exactly length decimal digits of any script.
[[nodiscard]] bool isDigits(const QString &text, qsizetype length);

} // namespace DigitText
