#include "client/parameter.h"

#include "client/client.h"

#include <algorithm>
#include <cmath>

namespace varno {

Parameter::Parameter(int index, std::string_view name, std::string_view label) noexcept
    : position(index), displayName(name), unitLabel(label) {}

Parameter& Parameter::nonAutomatable() noexcept {
    automatable = false;
    return *this;
}

void Parameter::setFromHost(double normalized) {
    if (editCount > 0 || std::isnan(normalized))
        return;
    setNormalized(clampNormalized(normalized));
    notify(&IParameterListener::onParameterChanged);
}

void Parameter::beginParamEdit() {
    ++editCount;
    host().beginParamEdit(index());
    notify(&IParameterListener::onBeginParameterEdit);
}

void Parameter::endParamEdit() {
    host().endParamEdit(index());
    notify(&IParameterListener::onEndParameterEdit);
    --editCount;
}

void Parameter::beginParamHover() {
    notify(&IParameterListener::onBeginParameterHover);
}

void Parameter::endParamHover() {
    notify(&IParameterListener::onEndParameterHover);
}

void Parameter::reportEdit(double normalized) {
    host().paramAutomate(index(), static_cast<float>(normalized));
    notify(&IParameterListener::onParameterChanged);
}

double Parameter::clampNormalized(double x) noexcept {
    return x > 0 ? std::min(x, 1.0) : 0.0;
}

std::optional<double> Parameter::parseNumber(std::string_view text, NumberSyntax syntax) noexcept {
    constexpr std::size_t maxLength = 127;
    if (text.size() > maxLength)
        return std::nullopt;
    const double number = stb__clex_parse_number_literal(text, syntax).value;
    return std::isnan(number) ? std::nullopt : std::optional(number);
}

IHostCommand& Parameter::host() const noexcept {
    return *client->hostCommand();
}

void Parameter::notify(void (IParameterListener::*callback)(Parameter&)) {
    listeners.forEach([&](IParameterListener& listener) { (listener.*callback)(*this); });
}

} // namespace varno
