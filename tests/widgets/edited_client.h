#pragma once

#include "client/discrete_parameter.h"
#include "client/float_parameter.h"
#include "support/parameter_client.h"

#include <string>
#include <string_view>

namespace test {

/// A plug-in with one parameter of each kind that the value widgets take, whose host writes down
/// every gesture and value the editor sends.
class EditedClient final : public ParameterClient {
public:
    EditedClient() : ParameterClient(parameters) {}

    /// 0 to 100 %, default 25.
    varno::FloatParameter& amount() { return *param(0).as<varno::FloatParameter>(); }
    /// 0 to 4, default 2.
    varno::IntegerParameter& steps() { return *param(1).as<varno::IntegerParameter>(); }
    /// 0 or 1, default 0.
    varno::IntegerParameter& pair() { return *param(2).as<varno::IntegerParameter>(); }
    /// Default off.
    varno::BoolParameter& power() { return *param(3).as<varno::BoolParameter>(); }
    /// A float whose unit label is longer than any read-out.
    varno::FloatParameter& verbose() { return *param(4).as<varno::FloatParameter>(); }

    static inline const std::string longLabel = std::string(300, 'u');

private:
    static varno::Vec<varno::Owned<varno::Parameter>> parameters() {
        using namespace varno;
        Vec<Owned<Parameter>> list;
        list.pushBack(mallocNew<LinearFloatParameter>(0, "Amount", "%", 0.0f, 100.0f, 25.0f));
        list.pushBack(mallocNew<IntegerParameter>(1, "Steps", "", 0, 4, 2));
        list.pushBack(mallocNew<IntegerParameter>(2, "Pair", "", 0, 1, 0));
        list.pushBack(mallocNew<BoolParameter>(3, "Power", false));
        list.pushBack(mallocNew<LinearFloatParameter>(4, "Verbose", std::string_view(longLabel),
                                                      0.0f, 1.0f, 0.5f));
        return list;
    }
};

} // namespace test
