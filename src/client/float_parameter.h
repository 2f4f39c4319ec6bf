#pragma once

#include "client/parameter.h"

namespace varno {

/// A continuous value. Each subclass is one way of laying the range out over 0..1.
class FloatParameter : public Parameter {
public:
    static bool includes(ParameterKind kind) noexcept { return kind == ParameterKind::floating; }
    ParameterKind kind() const noexcept final { return ParameterKind::floating; }

    double value() const noexcept { return current; }
    double min() const noexcept { return lowest; }
    double max() const noexcept { return highest; }
    double defaultValue() const noexcept { return initial; }

    /// NaN stays NaN, so that `setFromHost` goes on to ignore it.
    double toNormalized(double plain) const noexcept;
    double fromNormalized(double normalized) const noexcept;

    void setPlainFromGUI(double plain);
    void setFromGUINormalized(double normalized);

    /// Sets how many decimals the texts show, from 0 to 9. Call it before the parameter is shared.
    void setDisplayDigits(int decimals) noexcept;

    double getNormalized() const noexcept final { return toNormalized(value()); }
    double getNormalizedDefault() const noexcept final { return toNormalized(initial); }
    void stringFromNormalizedValue(double normalized, std::span<char> text) const noexcept final;
    std::optional<double> normalizedValueFromString(std::string_view text) const noexcept final;

protected:
    FloatParameter(int index, std::string_view name, std::string_view label, float min, float max,
                   float defaultValue) noexcept;

private:
    // The mapping itself. Both get an argument within range, and their result is clamped.
    virtual double positionOf(double plain) const noexcept = 0;
    virtual double valueAt(double normalized) const noexcept = 0;

    void setNormalized(double normalized) noexcept final { current = fromNormalized(normalized); }
    void toStringN(std::span<char> text) const noexcept final { format(value(), text); }
    void format(double plain, std::span<char> text) const noexcept;

    double lowest;
    double highest;
    double initial;
    std::atomic<double> current;
    int displayDigits = 2;
};

/// Equal steps are equal differences.
class LinearFloatParameter final : public FloatParameter {
public:
    LinearFloatParameter(int index, std::string_view name, std::string_view label, float min,
                         float max, float defaultValue) noexcept
        : FloatParameter(index, name, label, min, max, defaultValue) {}

private:
    double positionOf(double plain) const noexcept override;
    double valueAt(double normalized) const noexcept override;
};

/// Equal steps are equal ratios. The range is positive.
class LogFloatParameter final : public FloatParameter {
public:
    LogFloatParameter(int index, std::string_view name, std::string_view label, float min,
                      float max, float defaultValue) noexcept
        : FloatParameter(index, name, label, min, max, defaultValue) {}

private:
    double positionOf(double plain) const noexcept override;
    double valueAt(double normalized) const noexcept override;
};

/// Logarithmic in the value plus an offset, so that the range may start at 0, and linear in the
/// normalized value to the power of `curveShape`.
class LogFloatParameterEx final : public FloatParameter {
public:
    LogFloatParameterEx(int index, std::string_view name, std::string_view label, float min,
                        float max, float defaultValue, double curveShape,
                        double valueOffset) noexcept
        : FloatParameter(index, name, label, min, max, defaultValue), shape(curveShape),
          offset(valueOffset) {}

private:
    double positionOf(double plain) const noexcept override;
    double valueAt(double normalized) const noexcept override;

    double shape;
    double offset;
};

/// Linear in the normalized value to the power of `curveShape`.
class PowFloatParameter final : public FloatParameter {
public:
    PowFloatParameter(int index, std::string_view name, std::string_view label, float min,
                      float max, float defaultValue, double curveShape) noexcept
        : FloatParameter(index, name, label, min, max, defaultValue), shape(curveShape) {}

private:
    double positionOf(double plain) const noexcept override;
    double valueAt(double normalized) const noexcept override;

    double shape;
};

/// A fader from minus infinity up to `maxDb`, shown with one decimal. Its amplitude follows the
/// normalized value to the power of `curveShape`.
class GainParameter final : public FloatParameter {
public:
    GainParameter(int index, std::string_view name, float maxDb, float defaultDb,
                  double curveShape = 2) noexcept;

private:
    double positionOf(double plain) const noexcept override;
    double valueAt(double normalized) const noexcept override;

    double shape;
};

} // namespace varno
