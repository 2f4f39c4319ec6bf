/*
 * Converts switches, whole numbers and named choices to and from the host's 0..1 scale and to and
 * from text. Edits from the GUI are stored and then reported, whereas setNormalized just stores.
 * EnumParameter reuses the integer arithmetic and replaces the two text conversions.
 */
#include "client/discrete_parameter.h"

#include "core/fatal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varno {
namespace {

constexpr std::string_view onText = "yes";
constexpr std::string_view offText = "no";

// Exactly 0.5 is on. NaN fails the comparison and is off.
constexpr bool isOn(double normalized) noexcept {
    return normalized >= 0.5;
}

} // namespace

BoolParameter::BoolParameter(int index, std::string_view name, bool defaultValue) noexcept
    : Parameter(index, name, ""), initial(defaultValue), current(defaultValue) {}

void BoolParameter::setPlainFromGUI(bool plain) {
    current = plain;
    reportEdit(plain ? 1 : 0);
}

void BoolParameter::stringFromNormalizedValue(double normalized,
                                              std::span<char> text) const noexcept {
    copyText(isOn(normalized) ? onText : offText, text);
}

// Matches the two words exactly, so "Yes" or "1" gives no value.
std::optional<double>
BoolParameter::normalizedValueFromString(std::string_view text) const noexcept {
    if (text != onText && text != offText)
        return std::nullopt;
    return text == onText ? 1 : 0;
}

void BoolParameter::setNormalized(double normalized) noexcept {
    current = isOn(normalized);
}

void BoolParameter::toStringN(std::span<char> text) const noexcept {
    stringFromNormalizedValue(getNormalized(), text);
}

IntegerParameter::IntegerParameter(int index, std::string_view name, std::string_view label,
                                   int min, int max, int defaultValue) noexcept
    : Parameter(index, name, label), lowest(min), highest(max),
      initial(std::clamp(defaultValue, min, max)), current(initial) {
    require(min <= max);
}

double IntegerParameter::toNormalized(int plain) const noexcept {
    // Goes to double before subtracting, as the difference of two far-apart integers can overflow
    // an int. In a range of -10 to 10, 5 becomes 15 / 20 = 0.75.
    return clampNormalized((static_cast<double>(plain) - lowest) / range());
}

int IntegerParameter::fromNormalized(double normalized) const noexcept {
    const double exact = lowest + clampNormalized(normalized) * range();
    // The cast cuts towards zero, so the half takes the sign of the value: in -10 to 10, 0.25
    // gives -5, then -5.5, then -5. Adding a plain 0.5 would end at -4.
    return static_cast<int>(exact + std::copysign(0.5, exact));
}

void IntegerParameter::setPlainFromGUI(int plain) {
    plain = std::clamp(plain, lowest, highest);
    current = plain;
    reportEdit(toNormalized(plain));
}

void IntegerParameter::setFromGUINormalized(double normalized) {
    // No integer stands for NaN, so it changes and reports nothing.
    if (!std::isnan(normalized))
        setPlainFromGUI(fromNormalized(normalized));
}

void IntegerParameter::stringFromNormalizedValue(double normalized,
                                                 std::span<char> text) const noexcept {
    format(fromNormalized(normalized), text);
}

std::optional<double>
IntegerParameter::normalizedValueFromString(std::string_view text) const noexcept {
    const std::optional<double> number = parseNumber(text, NumberSyntax::integer);
    if (!number)
        return std::nullopt;
    return toNormalized(static_cast<int>(*number));
}

void IntegerParameter::format(int plain, std::span<char> text) const noexcept {
    std::snprintf(text.data(), text.size(), "%d", plain);
}

// Three names give the range 0 to 2. An empty list would put the maximum at -1, below the minimum.
EnumParameter::EnumParameter(int index, std::string_view name,
                             std::span<const std::string_view> valueNames, int defaultValue)
    : IntegerParameter(index, name, "", 0, static_cast<int>(valueNames.size()) - 1, defaultValue) {
    possibleValues.reserve(valueNames.size());
    for (const std::string_view valueName : valueNames)
        possibleValues.pushBack(OwnedText(valueName));
}

std::optional<double>
EnumParameter::normalizedValueFromString(std::string_view text) const noexcept {
    // max() is itself a choice, hence <=. The comparison is exact, and of two equal names the
    // lower index wins.
    for (int plain = 0; plain <= max(); ++plain)
        if (valueName(plain) == text)
            return toNormalized(plain);
    return std::nullopt;
}

void EnumParameter::format(int plain, std::span<char> text) const noexcept {
    copyText(valueName(plain), text);
}

} // namespace varno
