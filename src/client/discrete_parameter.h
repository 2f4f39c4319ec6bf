/*
 * Declares parameters that hold a discrete value in an atomic and present it to the host as 0..1.
 * Both ways of setting one end in that atomic: setNormalized just stores, and setPlainFromGUI also
 * reports the edit. IntegerParameter seals its conversions but leaves subclasses the format hook
 * and the parsing of text, which EnumParameter overrides to use names.
 */
#pragma once

#include "client/parameter.h"
#include "core/text.h"

namespace varno {

/// A switch, shown as "yes" or "no".
class BoolParameter final : public Parameter {
public:
    BoolParameter(int index, std::string_view name, bool defaultValue) noexcept;

    static bool includes(ParameterKind kind) noexcept { return kind == ParameterKind::boolean; }
    ParameterKind kind() const noexcept override { return ParameterKind::boolean; }

    bool value() const noexcept { return current; }
    bool defaultValue() const noexcept { return initial; }

    void setPlainFromGUI(bool plain);

    double getNormalized() const noexcept override { return value() ? 1 : 0; }
    double getNormalizedDefault() const noexcept override { return initial ? 1 : 0; }
    void stringFromNormalizedValue(double normalized, std::span<char> text) const noexcept override;
    std::optional<double> normalizedValueFromString(std::string_view text) const noexcept override;

private:
    void setNormalized(double normalized) noexcept override;
    void toStringN(std::span<char> text) const noexcept override;

    bool initial;
    // Atomic, so one thread may set it while another reads it.
    std::atomic<bool> current;
};

/// A whole number from `min` to `max`, both included.
class IntegerParameter : public Parameter {
public:
    IntegerParameter(int index, std::string_view name, std::string_view label, int min, int max,
                     int defaultValue) noexcept;

    // Lets enumerations through as well, since an EnumParameter can be used as an
    // IntegerParameter. kind() tells them apart.
    static bool includes(ParameterKind kind) noexcept {
        return kind == ParameterKind::integer || kind == ParameterKind::enumeration;
    }
    ParameterKind kind() const noexcept override { return ParameterKind::integer; }

    int value() const noexcept { return current; }
    int min() const noexcept { return lowest; }
    int max() const noexcept { return highest; }
    int defaultValue() const noexcept { return initial; }

    double toNormalized(int plain) const noexcept;
    /// The nearest value, halves away from zero.
    int fromNormalized(double normalized) const noexcept;

    void setPlainFromGUI(int plain);
    void setFromGUINormalized(double normalized);

    double getNormalized() const noexcept final { return toNormalized(value()); }
    double getNormalizedDefault() const noexcept final { return toNormalized(initial); }
    void stringFromNormalizedValue(double normalized, std::span<char> text) const noexcept final;
    std::optional<double> normalizedValueFromString(std::string_view text) const noexcept override;

private:
    // Both text methods are final and come through here, so overriding this changes them together.
    virtual void format(int plain, std::span<char> text) const noexcept;

    // Because of the rounding, a value may not read back as it was set: from 0 to 4, 0.3 is stored
    // as 1 and reads back as 0.25.
    void setNormalized(double normalized) noexcept final { current = fromNormalized(normalized); }
    void toStringN(std::span<char> text) const noexcept final { format(value(), text); }

    // Subtracted as double, because the full span of int does not fit in an int.
    double range() const noexcept { return static_cast<double>(highest) - lowest; }

    int lowest;
    int highest;
    // Clamped into the range, and declared before current, whose initializer reads it.
    int initial;
    std::atomic<int> current;
};

/// One out of a list of named choices, which count from 0.
class EnumParameter final : public IntegerParameter {
public:
    /// The names are copied. There is at least one.
    EnumParameter(int index, std::string_view name, std::span<const std::string_view> valueNames,
                  int defaultValue);

    static bool includes(ParameterKind kind) noexcept { return kind == ParameterKind::enumeration; }
    ParameterKind kind() const noexcept override { return ParameterKind::enumeration; }

    // Needs an index from 0 to max(). The view refers to this parameter's own text, so it must not
    // outlive it.
    std::string_view valueName(int plain) const noexcept { return possibleValues[plain].view(); }

    std::optional<double> normalizedValueFromString(std::string_view text) const noexcept override;

private:
    void format(int plain, std::span<char> text) const noexcept override;

    // Filled in the constructor alone, with max() + 1 entries, so reading needs no lock.
    Vec<OwnedText> possibleValues;
};

} // namespace varno
