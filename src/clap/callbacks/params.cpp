/*
 * Lets the host list, read, display and parse the client's parameters. Two scales meet here: the
 * host works in each parameter's own range, the parameter in normalised values, and the pair
 * normalizeParamValue and denormalizeParamValue converts at this border. Functions given an
 * unknown id or index return false and leave the host's output untouched.
 */
#include "clap/callbacks/tables.h"
#include "clap/clap_client.h"
#include "clap/param_values.h"
#include "core/text.h"

#include <cstdio>

namespace varno {
namespace {

// The flags add up: a discrete, automatable enumeration carries all four, a continuous parameter
// that can't be automated only the first.
std::uint32_t flagsOf(const Parameter& param) noexcept {
    std::uint32_t flags = CLAP_PARAM_REQUIRES_PROCESS;
    if (param.isDiscrete())
        flags |= CLAP_PARAM_IS_STEPPED;
    if (param.kind() == ParameterKind::enumeration)
        flags |= CLAP_PARAM_IS_ENUM;
    if (param.isAutomatable())
        flags |= CLAP_PARAM_IS_AUTOMATABLE;
    return flags;
}

std::uint32_t plugin_params_count(CLAPClient& instance) {
    return instance.client().numParams();
}

// The index doubles as the parameter's id, and the other calls and the events look parameters up
// by it. Moving a parameter within the client would make a host's stored automation drive a
// different one. The cookie stays null because applyParamValue goes by the id alone.
bool plugin_params_get_info(CLAPClient& instance, std::uint32_t index, clap_param_info_t* info) {
    Parameter* param = findParam(instance.client(), index);
    if (!param)
        return false;

    *info = {.id = index,
             .flags = flagsOf(*param),
             .cookie = nullptr,
             .name = {},
             .module = {},
             .min_value = denormalizeParamValue(*param, 0),
             .max_value = denormalizeParamValue(*param, 1),
             .default_value = denormalizeParamValue(*param, param->getNormalizedDefault())};
    // Comes after the assignment above, which replaces the whole record and would wipe a name
    // copied earlier.
    copyText(param->name(), info->name);
    return true;
}

bool plugin_params_get_value(CLAPClient& instance, clap_id id, double* value) {
    Parameter* param = findParam(instance.client(), id);
    if (!param)
        return false;
    *value = paramValueForHost(*param);
    return true;
}

bool plugin_params_value_to_text(CLAPClient& instance, clap_id id, double value, char* display,
                                 std::uint32_t size) {
    Parameter* param = findParam(instance.client(), id);
    if (!param)
        return false;

    char text[CLAP_NAME_SIZE];
    char label[CLAP_NAME_SIZE];
    // The host's value is normalised first, as the parameter formats only normalised values.
    param->stringFromNormalizedValue(normalizeParamValue(*param, value), text);
    copyText(param->label(), label);
    // Joins value and unit, as in "3.0" and "dB" to "3.0 dB"; without a label the space goes too.
    // snprintf cuts the text to the host's buffer and still ends it with a null when size is above
    // 0.
    std::snprintf(display, size, "%s%s%s", text, param->label().empty() ? "" : " ", label);
    return true;
}

bool plugin_params_text_to_value(CLAPClient& instance, clap_id id, const char* display,
                                 double* value) {
    Parameter* param = findParam(instance.client(), id);
    if (!param)
        return false;
    // Parsing yields a normalised value, or nothing for text that the parameter can't read; only a
    // good result is converted to the host's range.
    const std::optional<double> normalized = param->normalizedValueFromString(textOf(display));
    if (!normalized)
        return false;
    *value = denormalizeParamValue(*param, *normalized);
    return true;
}

// The way for parameter changes to pass while no block is being processed.
void plugin_params_flush(CLAPClient& instance, const clap_input_events_t* in,
                         const clap_output_events_t* out) {
    instance.flush(in, out);
}

} // namespace

constinit const clap_plugin_params_t paramsExtension = {
    .count = callback<plugin_params_count>,
    .get_info = callback<plugin_params_get_info>,
    .get_value = callback<plugin_params_get_value>,
    .value_to_text = callback<plugin_params_value_to_text>,
    .text_to_value = callback<plugin_params_text_to_value>,
    .flush = callback<plugin_params_flush>,
};

} // namespace varno
