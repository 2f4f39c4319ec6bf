/*
 * Builds a client with four fixed parameters for tests to set and watch. The list is made once, on
 * the way into the base class, and the accessors fetch its entries by position and cast them, so
 * list order, ids and accessors have to change together.
 */
#pragma once

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "support/parameter_client.h"

#include <string_view>

namespace test {

/// A plug-in with one parameter of each kind for rules to watch, whose host writes down what the
/// editor tells it.
class WatchedClient final : public ParameterClient {
public:
    WatchedClient() : ParameterClient(parameters) {}

    varno::FloatParameter& drive() { return *param(0).as<varno::FloatParameter>(); }
    varno::IntegerParameter& curve() { return *param(1).as<varno::IntegerParameter>(); }
    // The enum parameter is handled as the integer index of its entry, from 0 for "Flat" to 2 for
    // "Sybil".
    varno::IntegerParameter& weighting() { return *param(2).as<varno::IntegerParameter>(); }
    varno::BoolParameter& saturation() { return *param(3).as<varno::BoolParameter>(); }

private:
    // Static, because it runs before the base class is constructed.
    static varno::Vec<varno::Owned<varno::Parameter>> parameters() {
        using namespace varno;
        static constexpr std::string_view weightings[] = {"Flat", "Loudness", "Sybil"};
        Vec<Owned<Parameter>> list;
        list.pushBack(mallocNew<LinearFloatParameter>(0, "Drive", "dB", -12.0f, 12.0f, 0.0f));
        list.pushBack(mallocNew<IntegerParameter>(1, "Curve", "", 0, 5, 0));
        list.pushBack(mallocNew<EnumParameter>(2, "Weighting", weightings, 0));
        list.pushBack(mallocNew<BoolParameter>(3, "Saturation", false));
        return list;
    }
};

} // namespace test
