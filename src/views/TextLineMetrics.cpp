#include "TextLineMetrics.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <cmath>

TextLineMetrics::TextLineMetrics(QObject *parent)
    : QObject(parent)
{
}

double TextLineMetrics::lineHeight(const QFont &font)
{
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    return std::round(emHeight * pixels);
}

double TextLineMetrics::naturalLineHeight(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    // The bounding box of a text runs from the highest ascent to the lowest
    // descent of the faces its characters fall to, as a laid-out line does.
    const double height = text.isEmpty() ? metrics.ascent() + metrics.descent() : metrics.boundingRect(text).height();
    return std::ceil(height);
}
