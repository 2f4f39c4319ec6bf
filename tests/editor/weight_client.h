#pragma once

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "support/parameter_client.h"

namespace test {

/// A plug-in with the two parameters that the display shows: a bass level in dB, whose lowest
/// value leaves the bass path out, and the weighting choice.
class WeightClient final : public ParameterClient {
public:
    WeightClient() : ParameterClient(parameters) {}

    varno::FloatParameter& bass() { return *param(0).as<varno::FloatParameter>(); }
    varno::IntegerParameter& choice() { return *param(1).as<varno::IntegerParameter>(); }

private:
    static varno::Vec<varno::Owned<varno::Parameter>> parameters() {
        using namespace varno;
        Vec<Owned<Parameter>> list;
        list.pushBack(
            mallocNew<LinearFloatParameter>(0, "Detector Bass", "dB", -1000.0f, 6.0f, -6.0f));
        list.pushBack(mallocNew<IntegerParameter>(1, "Weighting", "", 0, 2, 1));
        return list;
    }
};

} // namespace test
