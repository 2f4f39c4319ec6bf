/*
 * Stands in for a host: edit and resize calls each append one line to a log in call order, so a
 * test can compare the whole sequence, while the other calls return fixed answers and leave no
 * entry.
 */
#pragma once

#include "client/host_command.h"

#include <string>
#include <vector>

namespace test {

/// Writes down what the plug-in tells its host.
struct RecordingHost final : varno::IHostCommand {
    std::vector<std::string> log;

    void beginParamEdit(int index) override { log.push_back("begin " + std::to_string(index)); }
    void endParamEdit(int index) override { log.push_back("end " + std::to_string(index)); }

    void paramAutomate(int index, float normalized) override {
        // std::to_string prints six decimals, so index 3 at 0.5 is logged as "set 3 0.500000".
        log.push_back("set " + std::to_string(index) + " " + std::to_string(normalized));
    }

    bool requestResize(int width, int height) override {
        log.push_back("resize " + std::to_string(width) + " " + std::to_string(height));
        return true;
    }

    bool notifyResized() override { return true; }
    varno::DAW getDAW() override { return varno::DAW::ardour; }
    varno::PluginFormat getPluginFormat() override { return varno::PluginFormat::clap; }
};

} // namespace test
