#include "host/drum_loop.h"
#include "host/editor_window.h"
#include "host/library.h"
#include "host/live_playback.h"
#include "host/preset_browser.h"
#include "support/threads.h"
#include "support/virtual_screen.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <dlfcn.h>

// The built plug-in file as a busy project uses it: several instances playing under random
// automation while the main thread saves and loads their states, loads presets and opens, resizes
// and closes their editors. Then everything goes and the file is unloaded, which must leave no
// thread and no mapping of it behind, and it all happens again; the leak checker of the address
// sanitizer looks for memory left behind at exit. VELMORA_STRESS_SECONDS sets the length of the
// first round (3 s by default).

namespace test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int instanceCount = 3;

std::chrono::milliseconds stressTime() {
    const char* text = std::getenv("VELMORA_STRESS_SECONDS");
    const double seconds = text ? std::atof(text) : 3.0;
    return std::chrono::milliseconds(static_cast<long>(std::max(seconds, 0.5) * 1000));
}

std::size_t threadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

/// Whether the plug-in file is still loaded, asked both of the loader and of the memory map.
bool isLoaded(const std::string& path) {
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(handle);
        return true;
    }
    std::error_code error;
    const std::string canonical = std::filesystem::canonical(path, error).string();
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.ends_with(canonical))
            return true;
    return false;
}

/// A stream over memory that moves at most `piece` bytes a call, as a host's file stream may.
struct MemoryStream {
    Bytes bytes;
    std::size_t readAt = 0;
    std::size_t piece = 1;

    clap_ostream_t output() {
        return {.ctx = this,
                .write = [](const clap_ostream_t* s, const void* from, std::uint64_t n) {
                    auto& self = *static_cast<MemoryStream*>(s->ctx);
                    const auto moved = std::min<std::uint64_t>(n, self.piece);
                    const auto* first = static_cast<const std::uint8_t*>(from);
                    self.bytes.insert(self.bytes.end(), first, first + moved);
                    return static_cast<std::int64_t>(moved);
                }};
    }

    clap_istream_t input() {
        return {.ctx = this, .read = [](const clap_istream_t* s, void* to, std::uint64_t n) {
                    auto& self = *static_cast<MemoryStream*>(s->ctx);
                    const auto moved =
                        std::min<std::uint64_t>({n, self.piece, self.bytes.size() - self.readAt});
                    std::copy_n(self.bytes.begin() + static_cast<long>(self.readAt), moved,
                                static_cast<std::uint8_t*>(to));
                    self.readAt += moved;
                    return static_cast<std::int64_t>(moved);
                }};
    }
};

struct ParamRange {
    clap_id id;
    double min;
    double max;
};

/// One instance in a project: playing all the time, its editor open now and then.
class Instance {
public:
    Instance(const devhost::Library& library, const VirtualScreen& screen,
             const devhost::Audio& loop)
        : plugin(library.createPlugin(host)) {
        playback.emplace(plugin, loop);
        host.onResize = [this](std::uint32_t w, std::uint32_t h) {
            return window && window->grantResize(w, h);
        };
        if (screen.running())
            window.emplace(plugin, screen.name().c_str());
    }

    std::optional<Bytes> save(std::size_t piece) const {
        MemoryStream stream{.bytes = {}, .readAt = 0, .piece = piece};
        const clap_ostream_t out = stream.output();
        if (!plugin.call(&clap_plugin_state_t::save, &out))
            return std::nullopt;
        return std::move(stream.bytes);
    }

    bool load(Bytes bytes, std::size_t piece) const {
        MemoryStream stream{.bytes = std::move(bytes), .readAt = 0, .piece = piece};
        const clap_istream_t in = stream.input();
        return plugin.call(&clap_plugin_state_t::load, &in);
    }

    std::vector<ParamRange> ranges() const {
        std::vector<ParamRange> found;
        for (std::uint32_t i = 0; i < plugin.call(&clap_plugin_params_t::count); ++i) {
            clap_param_info_t info{};
            if (plugin.call(&clap_plugin_params_t::get_info, i, &info))
                found.push_back({info.id, info.min_value, info.max_value});
        }
        return found;
    }

    devhost::Host host;
    devhost::Plugin plugin;
    std::optional<devhost::LivePlayback> playback;
    std::optional<devhost::EditorWindow> window;
};

enum class Action {
    moveState,
    loadPreset,
    openEditor,
    resizeEditor,
    closeEditor,
    readParameter,
    restartAudio
};
constexpr Action everyAction[] = {Action::moveState,    Action::loadPreset,  Action::openEditor,
                                  Action::resizeEditor, Action::closeEditor, Action::readParameter,
                                  Action::restartAudio};

/// The loops that the instances play, at the rates and in the channel counts that they take.
std::vector<devhost::Audio> loops() {
    std::vector<devhost::Audio> all;
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        all.push_back(devhost::drumLoop(rate));
        all.push_back({.sampleRate = rate, .channels = {all.back().channels[0]}});
    }
    return all;
}

/// Loads the file, plays it hard for `duration`, and takes it all down again.
void playRound(const VirtualScreen& screen, std::chrono::milliseconds duration, unsigned seed) {
    devhost::Library library(VELMORA_CLAP_FILE);
    // So that the opposite after unloading means something.
    ASSERT_TRUE(isLoaded(VELMORA_CLAP_FILE));
    const std::vector<devhost::Audio> audio = loops();
    std::vector<std::unique_ptr<Instance>> instances;
    instances.reserve(instanceCount);
    for (int i = 0; i < instanceCount; ++i)
        instances.push_back(std::make_unique<Instance>(library, screen, audio[1]));
    const std::vector<ParamRange> params = instances[0]->ranges();
    ASSERT_FALSE(params.empty());

    std::vector<std::string> presetKeys;
    {
        const devhost::PresetBrowser browser(library.presetFactory());
        const auto presets = browser.list();
        ASSERT_TRUE(presets);
        for (const devhost::PresetEntry& preset : *presets)
            presetKeys.push_back(preset.loadKey);
    }
    ASSERT_FALSE(presetKeys.empty());

    std::mutex automationLock; // the automation's random numbers, and the instances' playbacks
    std::minstd_rand automationRandom(seed);
    std::optional<std::jthread> automation = repeatInBackground([&] {
        {
            const std::scoped_lock held(automationLock);
            Instance& target = *instances[automationRandom() % instances.size()];
            const ParamRange& p = params[automationRandom() % params.size()];
            const double at = static_cast<double>(automationRandom() % 1001) / 1000;
            target.playback->automate(p.id, p.min + (p.max - p.min) * at);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    });

    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) { return random() % count; };
    const auto piece = [&] { return std::size_t{1} << pick(14); };
    const auto act = [&](Action action, Instance& one, Instance& other) {
        switch (action) {
        case Action::moveState: {
            const std::optional<Bytes> state = one.save(piece());
            ASSERT_TRUE(state);
            ASSERT_TRUE(other.load(*state, piece()));
            // A project cut short is refused, whatever the instance is doing.
            ASSERT_FALSE(other.load(Bytes(state->begin(), state->end() - 1 - pick(4)), piece()));
            break;
        }
        case Action::loadPreset:
            ASSERT_TRUE(one.plugin.loadPreset(presetKeys[pick(presetKeys.size())]));
            break;
        case Action::openEditor:
            ASSERT_TRUE(!one.window || one.window->open());
            break;
        case Action::resizeEditor:
            if (one.window && one.window->isOpen())
                one.window->resize(400 + static_cast<std::uint32_t>(pick(900)),
                                   300 + static_cast<std::uint32_t>(pick(700)));
            break;
        case Action::closeEditor:
            if (one.window)
                one.window->close();
            break;
        case Action::restartAudio: {
            // As a host does for another sample rate or channel count.
            const std::scoped_lock held(automationLock);
            one.playback.reset();
            one.playback.emplace(one.plugin, audio[pick(audio.size())]);
            break;
        }
        case Action::readParameter: {
            const ParamRange& p = params[pick(params.size())];
            double value = 0;
            char text[64];
            ASSERT_TRUE(one.plugin.call(&clap_plugin_params_t::get_value, p.id, &value));
            ASSERT_TRUE(
                one.plugin.call(&clap_plugin_params_t::value_to_text, p.id, value, text, 64));
            break;
        }
        }
        for (const std::unique_ptr<Instance>& instance : instances)
            if (instance->window)
                instance->window->handleEvents();
    };

    // Every turn takes each action once, in an order of its own, on instances picked at random.
    std::vector<Action> turn(std::begin(everyAction), std::end(everyAction));
    const auto end = Clock::now() + duration;
    do {
        std::ranges::shuffle(turn, random);
        for (const Action action : turn) {
            act(action, *instances[pick(instances.size())], *instances[pick(instances.size())]);
            if (testing::Test::HasFatalFailure())
                return;
        }
    } while (Clock::now() < end);

    // With the automation still, a state moves from one playing instance to another whole.
    automation.reset();
    for (const std::unique_ptr<Instance>& instance : instances) {
        const long seen = instance->playback->blocks();
        ASSERT_TRUE(eventually([&] { return instance->playback->blocks() > seen + 1; }));
    }
    const std::optional<Bytes> first = instances[0]->save(4096);
    ASSERT_TRUE(first && instances[1]->load(*first, 7));
    EXPECT_EQ(instances[1]->save(4096), first);
}

TEST(PluginFileStressThreads, SurvivesABusyProjectAndUnloadsWithoutATrace) {
    const VirtualScreen screen;
    // A sanitizer's runtime may start a thread of its own along with the process's second one.
    std::thread([] {}).join();
    const std::size_t threadsBefore = threadCount();
    ASSERT_FALSE(isLoaded(VELMORA_CLAP_FILE));

    const std::chrono::milliseconds duration = stressTime();
    playRound(screen, duration, 1);
    EXPECT_EQ(threadCount(), threadsBefore) << "threads left behind by the first round";
    EXPECT_FALSE(isLoaded(VELMORA_CLAP_FILE)) << "still mapped after the first round";

    playRound(screen, std::max(duration / 4, std::chrono::milliseconds(500)), 2);
    EXPECT_EQ(threadCount(), threadsBefore) << "threads left behind by the second round";
    EXPECT_FALSE(isLoaded(VELMORA_CLAP_FILE)) << "still mapped after the second round";
}

} // namespace
} // namespace test
