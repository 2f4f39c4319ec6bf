#pragma once

#include "core/listener_list.h"
#include "core/number_parser.h"

#include <atomic>
#include <optional>
#include <span>
#include <string_view>

namespace varno {

class Client;
class IHostCommand;
class Parameter;

/// Is called on whichever thread touched the parameter, the audio thread included. So a callback
/// only notes that something must be redrawn: it never blocks, nor adds or removes a listener.
class IParameterListener {
public:
    virtual ~IParameterListener() = default;

    virtual void onParameterChanged(Parameter&) = 0;
    virtual void onBeginParameterEdit(Parameter&) {}
    virtual void onEndParameterEdit(Parameter&) {}
    virtual void onBeginParameterHover(Parameter&) {}
    virtual void onEndParameterHover(Parameter&) {}
};

enum class ParameterKind { boolean, integer, enumeration, floating };

/// One automatable control, owned by its `Client`.
///
/// It holds a plain value in its own unit; hosts, presets and saved states see that normalized to
/// 0..1. Whatever comes in is clamped to the range, and NaN is ignored. The value is one atomic
/// word, so any thread may read or set it, and none waits for another.
class Parameter {
public:
    virtual ~Parameter() = default;

    virtual ParameterKind kind() const noexcept = 0;

    /// This parameter as a `BoolParameter`, `IntegerParameter`, `EnumParameter` or
    /// `FloatParameter`, or null when it is of another kind.
    template <class Kind>
    Kind* as() noexcept {
        return Kind::includes(kind()) ? static_cast<Kind*>(this) : nullptr;
    }

    int index() const noexcept { return position; }
    std::string_view name() const noexcept { return displayName; }
    /// The unit that follows the value's text. It may be empty.
    std::string_view label() const noexcept { return unitLabel; }
    bool isDiscrete() const noexcept { return kind() != ParameterKind::floating; }
    bool isAutomatable() const noexcept { return automatable; }
    Parameter& nonAutomatable() noexcept;

    virtual double getNormalized() const noexcept = 0;
    virtual double getNormalizedDefault() const noexcept = 0;

    // The host's side.

    double getForHost() const noexcept { return getNormalized(); }
    /// Does nothing while the user holds the control.
    void setFromHost(double normalized);

    // The editor's side. It brackets each kind's GUI setters with a gesture; gestures may nest.

    void beginParamEdit();
    void endParamEdit();
    void beginParamHover();
    void endParamHover();

    void addListener(IParameterListener& listener) { listeners.add(listener); }
    /// Once this returns, no thread is inside a callback of `listener` from this parameter.
    void removeListener(IParameterListener& listener) { listeners.remove(listener); }

    // Texts carry no unit, are cut to their buffer and end in a NUL.

    void toDisplayN(std::span<char> text) const noexcept { toStringN(text); }
    virtual void stringFromNormalizedValue(double normalized,
                                           std::span<char> text) const noexcept = 0;
    virtual std::optional<double>
    normalizedValueFromString(std::string_view text) const noexcept = 0;

protected:
    /// `name` and `label` are borrowed for the parameter's whole life.
    Parameter(int index, std::string_view name, std::string_view label) noexcept;

    /// `normalized` is within 0..1.
    virtual void setNormalized(double normalized) noexcept = 0;
    virtual void toStringN(std::span<char> text) const noexcept = 0;

    /// Tells the host and the listeners of a value that the user has just set.
    void reportEdit(double normalized);

    /// Clamps to 0..1. NaN gives 0.
    static double clampNormalized(double x) noexcept;
    /// Nothing for an overlong text or for "nan".
    static std::optional<double> parseNumber(std::string_view text, NumberSyntax syntax) noexcept;

private:
    friend class Client;

    IHostCommand& host() const noexcept;
    void notify(void (IParameterListener::*callback)(Parameter&));

    Client* client = nullptr;
    int position;
    std::string_view displayName;
    std::string_view unitLabel;
    bool automatable = true;
    std::atomic<int> editCount = 0;
    ListenerList<IParameterListener> listeners;
};

} // namespace varno
