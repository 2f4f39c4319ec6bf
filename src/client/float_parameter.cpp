/*
 * Converts continuous parameters between their own units and 0..1. The base class handles limits,
 * NaN, text and reporting, and asks a subclass just for the curve: positionOf maps a plain value
 * to its position and valueAt undoes it. Each such pair must stay inverse, or a value would shift
 * on its way to the host and back.
 */
#include "client/float_parameter.h"

#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace varno {
namespace {

// A locking atomic could make the audio thread wait for the editor.
static_assert(std::atomic<double>::is_always_lock_free);

// An amplitude is exp(dB * nepersPerDb): -20 dB gives exp(-2.303) = 0.1.
constexpr double nepersPerDb = std::numbers::ln10 / 20;
constexpr double dbPerNeper = 20 / std::numbers::ln10;

double linearPosition(double value, double low, double high) noexcept {
    return (value - low) / (high - low);
}

double linearValue(double position, double low, double high) noexcept {
    return low + (high - low) * position;
}

// Both bounds must be positive. From 20 to 20000, 200 lies at log(10) / log(1000) = 1/3.
double logPosition(double value, double low, double high) noexcept {
    return std::log(value / low) / std::log(high / low);
}

double logValue(double position, double low, double high) noexcept {
    return low * std::exp(std::log(high / low) * position);
}

} // namespace

FloatParameter::FloatParameter(int index, std::string_view name, std::string_view label, float min,
                               float max, float defaultValue) noexcept
    : Parameter(index, name, label), lowest(min), highest(max), initial(defaultValue),
      current(defaultValue) {}

double FloatParameter::toNormalized(double plain) const noexcept {
    if (std::isnan(plain))
        return plain;
    // Clamped before the curve, so that a logarithm does not meet a value below the range.
    return clampNormalized(positionOf(std::clamp(plain, lowest, highest)));
}

double FloatParameter::fromNormalized(double normalized) const noexcept {
    // Clamped again afterwards, as rounding in the curve can step just past an end.
    return std::clamp(valueAt(clampNormalized(normalized)), lowest, highest);
}

void FloatParameter::setPlainFromGUI(double plain) {
    if (std::isnan(plain))
        return;
    plain = std::clamp(plain, lowest, highest);
    current = plain;
    reportEdit(toNormalized(plain));
}

void FloatParameter::setFromGUINormalized(double normalized) {
    if (!std::isnan(normalized))
        setPlainFromGUI(fromNormalized(normalized));
}

void FloatParameter::setDisplayDigits(int decimals) noexcept {
    displayDigits = std::clamp(decimals, 0, 9);
}

void FloatParameter::stringFromNormalizedValue(double normalized,
                                               std::span<char> text) const noexcept {
    format(fromNormalized(normalized), text);
}

std::optional<double>
FloatParameter::normalizedValueFromString(std::string_view text) const noexcept {
    const std::optional<double> number = parseNumber(text, NumberSyntax::floating);
    if (!number)
        return std::nullopt;
    return toNormalized(*number);
}

void FloatParameter::format(double plain, std::span<char> text) const noexcept {
    constexpr int minWidth = 2;
    formatDecimal(plain, minWidth, displayDigits, text);
}

double LinearFloatParameter::positionOf(double plain) const noexcept {
    return linearPosition(plain, min(), max());
}

double LinearFloatParameter::valueAt(double normalized) const noexcept {
    return linearValue(normalized, min(), max());
}

double LogFloatParameter::positionOf(double plain) const noexcept {
    return logPosition(plain, min(), max());
}

double LogFloatParameter::valueAt(double normalized) const noexcept {
    return logValue(normalized, min(), max());
}

double LogFloatParameterEx::positionOf(double plain) const noexcept {
    // With a range of 0 to 99, an offset of 1 and a shape of 2, 9 becomes log(10) / log(100) =
    // 0.5, then its square root, 0.707.
    return std::pow(logPosition(plain + offset, min() + offset, max() + offset), 1 / shape);
}

double LogFloatParameterEx::valueAt(double normalized) const noexcept {
    return logValue(std::pow(normalized, shape), min() + offset, max() + offset) - offset;
}

double PowFloatParameter::positionOf(double plain) const noexcept {
    // From 0 to 100 with a shape of 2, 25 gives 0.25 and then 0.5.
    return std::pow(linearPosition(plain, min(), max()), 1 / shape);
}

double PowFloatParameter::valueAt(double normalized) const noexcept {
    return linearValue(std::pow(normalized, shape), min(), max());
}

GainParameter::GainParameter(int index, std::string_view name, float maxDb, float defaultDb,
                             double curveShape) noexcept
    : FloatParameter(index, name, "dB", -std::numeric_limits<float>::infinity(), maxDb, defaultDb),
      shape(curveShape) {
    setDisplayDigits(1);
}

double GainParameter::positionOf(double plain) const noexcept {
    // The quotient is the amplitude relative to the maximum. Minus infinity has amplitude 0 and so
    // lands at 0.
    return std::pow(std::exp(plain * nepersPerDb) / std::exp(max() * nepersPerDb), 1 / shape);
}

double GainParameter::valueAt(double normalized) const noexcept {
    // With a maximum of 0 dB and a shape of 2, 0.5 gives amplitude 0.25, about -12 dB. At 0 the
    // logarithm is minus infinity, which is this parameter's minimum.
    return std::log(std::exp(max() * nepersPerDb) * std::pow(normalized, shape)) * dbPerNeper;
}

} // namespace varno
