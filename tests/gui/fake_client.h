#pragma once

#include "client/graphics.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

/// A plug-in client whose host answers as told and which writes down what it was asked.
struct FakeClient final : varno::IClient {
    bool grantResize = true;
    bool notifyAnswer = true;
    varno::PluginFormat format = varno::PluginFormat::clap;
    std::function<void()> duringResize = [] {};
    std::vector<std::string> log;

    bool requestResize(int width, int height) override {
        log.push_back("host resize " + std::to_string(width) + "x" + std::to_string(height));
        duringResize();
        return grantResize;
    }
    bool notifyResized() override {
        log.emplace_back("notify");
        return notifyAnswer;
    }
    varno::DAW getDAW() override { return {}; }
    varno::PluginFormat getPluginFormat() override { return format; }
};

} // namespace test
