/*
 * Converts between pointer positions on a hue-and-saturation wheel and the picked colour, and back
 * into knob offsets, arrow-key steps, spoken values and colours. `selection` is the core mapping:
 * `selectionAt` wraps it for QML, and `wheelColorAt` calls it with half the square's side as both
 * centre and radius before colouring through `knobColor` at full brightness. Every function is
 * static and keeps no state.
 */
#include "ColorWheelGeometry.h"

#include "Theme.h"
#include "app/TransparentInkPalette.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

qint64 roundedWhole(double value)
{
    // Hue and saturation are fractions, so their display numbers are small;
    // anything unreadable shows as 0.
    const double rounded = std::round(value);
    // The 1e15 bound keeps the conversion into the range of qint64.
    if (!std::isfinite(rounded) || std::abs(rounded) > 1e15)
        return 0;
    return qint64(rounded);
}

} // namespace

ColorWheelGeometry::ColorWheelGeometry(QObject *parent)
    : QObject(parent)
{
}

double ColorWheelGeometry::radius(double width, double height, double knobSize)
{
    const double side = std::min(width, height);
    const double r = side * 0.5 - knobSize * 0.5;
    // The floor of 1 keeps later divisions by the radius away from zero; for example, width 40,
    // height 60 and knob 50 give 20 − 25 = −5, so the result is 1.
    return r > 1.0 ? r : 1.0;
}

QPointF ColorWheelGeometry::knobOffset(double hue, double saturation, double radius)
{
    const double angle = hue * 2.0 * std::numbers::pi;
    const double distance = saturation * radius;
    // A NaN or infinite input puts the knob at the centre.
    if (!std::isfinite(angle) || !std::isfinite(distance))
        return {};
    return {std::cos(angle) * distance, std::sin(angle) * distance};
}

ColorWheelGeometry::Selection ColorWheelGeometry::selection(double x, double y, double centerX, double centerY, double radius)
{
    const double dx = x - centerX;
    const double dy = y - centerY;
    // A zero or negative radius counts as 1, so the division below never divides by zero.
    const double safeRadius = radius > 0 ? radius : 1.0;
    Selection result;
    result.saturation = Theme::clamp01(std::hypot(dx, dy) / safeRadius);
    double angle = std::atan2(dy, dx);
    if (std::isnan(angle))
        angle = 0;
    // atan2 gives −π … π; lifting negatives by 2π keeps the hue in 0 … 1. A pointer straight above
    // the centre (dx 0, dy −10) gives −π/2, then 3π/2, so the hue is 0.75.
    if (angle < 0)
        angle += 2.0 * std::numbers::pi;
    result.hue = angle / (2.0 * std::numbers::pi);
    return result;
}

QVariantMap ColorWheelGeometry::selectionAt(double x, double y, double centerX, double centerY, double radius)
{
    const Selection s = selection(x, y, centerX, centerY, radius);
    return {{QStringLiteral("hue"), s.hue}, {QStringLiteral("saturation"), s.saturation}};
}

QVariantMap ColorWheelGeometry::keyStep(double hue, double saturation, int hueSteps, int saturationSteps)
{
    // fmod keeps the sign of its first argument, so a backward step can fall below 0 and is
    // wrapped: hue 0.01 with one step back gives about −0.0039, which becomes 0.9961.
    double steppedHue = std::fmod(hue + hueSteps * (5.0 / 360.0), 1.0);
    if (steppedHue < 0)
        steppedHue += 1.0;
    const double steppedSaturation = std::clamp(saturation + saturationSteps * 0.05, 0.0, 1.0);
    return {{QStringLiteral("hue"), steppedHue}, {QStringLiteral("saturation"), steppedSaturation}};
}

QString ColorWheelGeometry::accessibilityValue(double hue, double saturation)
{
    return QStringLiteral("色相 %1 度，饱和度 %2%")
        .arg(roundedWhole(hue * 360.0))
        .arg(roundedWhole(saturation * 100.0));
}

QColor ColorWheelGeometry::knobColor(double hue, double saturation, double brightness)
{
    const auto rgb = TransparentInkPalette::rgbFromHSV(
        {Theme::clamp01(hue), Theme::clamp01(saturation), Theme::clamp01(brightness)});
    return QColor::fromRgbF(float(rgb.red), float(rgb.green), float(rgb.blue), 1.0f);
}

QColor ColorWheelGeometry::wheelColorAt(double x, double y, double side)
{
    const double half = side * 0.5;
    // Written as a negation so that a NaN side is also caught.
    if (!(half > 0))
        return QColor(Qt::transparent);
    const double dx = x - half;
    const double dy = y - half;
    const double distance = std::hypot(dx, dy);
    if (distance > half)
        return QColor(Qt::transparent);
    // Centre and radius are both half the side, so the saturation reaches 1 exactly at the
    // circle's edge.
    const Selection s = selection(x, y, half, half, half);
    return knobColor(s.hue, s.saturation, 1.0);
}
