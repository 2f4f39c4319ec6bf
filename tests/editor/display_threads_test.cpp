#include "display_scene.h"
#include "support/allocation_counter.h"
#include "support/threads.h"

#include <gmock/gmock.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace test {
namespace {

/// The effect's side: blocks of the given lengths, fed as fast as the audio thread can, each
/// call counting what it asked of the heap.
struct AudioThread {
    explicit AudioThread(DisplayScene& scene) : displays(scene.displays()) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
            level[i] = -30 + 10 * std::sin(static_cast<float>(i) * 0.001f);
            gain[i] = 0.5f;
        }
    }

    void run(const std::stop_token& stop) {
        const AllocationCounter counter;
        const int lengths[] = {512, 1, 0, 64, 333, 512};
        while (!stop.stop_requested()) {
            for (const int frames : lengths)
                displays.fetchProcessedData(in.data(), in.data(), level.data(), gain.data(), frames,
                                            48000);
            blocks.fetch_add(1);
        }
        allocations = counter.calls();
    }

    velmora::DisplayFeed displays;
    std::array<float, 512> in{}, level{}, gain{};
    std::atomic<int> blocks = 0;
    std::size_t allocations = 1;
};

TEST(DisplayFeedThreads, TheAudioSideNeitherAllocatesNorWaitsWhileTheEditorDraws) {
    DisplayScene scene;
    AudioThread audio(scene);
    std::vector<varno::RGBA> pixels(278 * 177);
    const varno::ImageRef<varno::RGBA> image{278, 177, 278 * 4, pixels.data()};
    const varno::box2i whole{0, 0, 278, 177};
    {
        std::jthread feeder([&](const std::stop_token& stop) { audio.run(stop); });
        int frames = 0;
        const bool drawn = eventually([&] {
            for (velmora::Waveform* strip : {scene.input, scene.output}) {
                strip->onAnimate(0.001, 0);
                strip->onDrawRaw(image.crop({0, 0, 139, 66}), {&whole, 1});
            }
            scene.gains->onAnimate(0.001, 0);
            scene.gains->onDrawRaw(image, {&whole, 1});
            scene.gains->onMouseClick(10, 170, varno::MouseButton::left, false, {}); // freeze
            return ++frames > 200 && audio.blocks.load() > 200 && scene.gains->historyCount() > 0 &&
                   scene.input->validPoints() > 0;
        });
        EXPECT_TRUE(drawn);
    }
    EXPECT_EQ(audio.allocations, 0u);
}

TEST(DisplayFeedThreads, AReadThatMeetsTheAudioThreadKeepsTheLastWindow) {
    DisplayScene scene;
    AudioThread audio(scene);
    std::jthread feeder([&](const std::stop_token& stop) { audio.run(stop); });
    // No time passes between the reads, so nothing is dropped and the FIFOs only fill up.
    const auto animate = [&] {
        scene.input->onAnimate(0, 0);
        scene.gains->onAnimate(0, 0);
    };
    ASSERT_TRUE(eventually([&] {
        animate();
        return scene.input->validPoints() > 0 && scene.gains->historyCount() > 0;
    }));
    // The feeder often holds the FIFOs' locks: a read that meets it must not fall back to the
    // empty picture of a display that never had data.
    int emptyFrames = 0;
    for (int frame = 0; frame < 2000; ++frame) {
        animate();
        emptyFrames += scene.input->validPoints() == 0 || scene.gains->historyCount() == 0;
    }
    EXPECT_EQ(emptyFrames, 0);
}

TEST(DisplayFeedThreads, LongerBlocksThanReservedGoInPiecesWithoutAllocating) {
    DisplayScene scene;
    const std::vector<float> values(2048, -20);
    const AllocationCounter counter;
    scene.gains->fetchProcessedData(values.data(), values.data(), 2048, 44100);
    EXPECT_EQ(counter.calls(), 0u);
    scene.gains->onAnimate(0, 0);
    EXPECT_EQ(scene.gains->historyCount(), 64); // one in 32, across the pieces
}

} // namespace
} // namespace test
