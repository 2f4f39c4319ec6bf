/*
 * Runs the host program through a shell and checks its exit status, its printed text and the audio
 * file it writes. Each test works in a fresh temporary folder made the current one, so plain names
 * such as out.wav stay apart between tests. run() replaces `printed` and normally out.wav too, so
 * results must be read before the next run.
 */
#include "host/audio.h"
#include "support/signals.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>

namespace devhost {
namespace {

using testing::HasSubstr;

/// Runs the host program in a folder of its own.
class HostCommand : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in `folder` itself, so the later uses see the real name.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        std::filesystem::current_path(folder);
    }

    void TearDown() override {
        // Steps out of the folder before deleting it.
        std::filesystem::current_path(testing::TempDir());
        std::filesystem::remove_all(folder);
    }

    /// True for an exit status of 0.
    bool run(const std::string& arguments) {
        // The redirection covers the whole command although arguments follow it, so error messages
        // land in `printed` too.
        const std::string command = "'" HOST_PROGRAM "' --output out.wav 2>&1 " + arguments;
        FILE* pipe = popen(command.c_str(), "r");
        printed.clear();
        // An int, so that a byte of 255 is not taken for EOF.
        for (int c = 0; (c = std::fgetc(pipe)) != EOF;)
            printed += static_cast<char>(c);
        return pclose(pipe) == 0;
    }

    std::string folder = testing::TempDir() + "velmora-XXXXXX";
    std::string printed;
};

TEST_F(HostCommand, RendersADrumLoopWithTheChosenPreset) {
    const auto peakDb = [&](const std::string& arguments) {
        EXPECT_TRUE(run(arguments)) << printed;
        return measure(readAudioFile("out.wav")).peakDb;
    };
    const double neutral = peakDb("--preset 0");
    EXPECT_LT(peakDb("--preset 'Less Dynamics'"), neutral - 0.5);
    EXPECT_GT(peakDb(""), neutral + 0.5);
    // `printed` holds the last run, the one without arguments.
    EXPECT_THAT(printed, testing::AllOf(HasSubstr("/Velmora.clap"), HasSubstr("dBFS")));
}

TEST_F(HostCommand, TheOutputLinesUpWithTheInput) {
    test::Signal click(5000);
    // Only nine samples follow the click, so an uncorrected delay of ten or more would push it out
    // of the 5000 samples.
    click[4990] = 0.5f;
    writeWavFile("in.wav", {44100, {click}});
    ASSERT_TRUE(run("--preset Default in.wav")) << printed;

    const Audio output = readAudioFile("out.wav");
    EXPECT_EQ(output.sampleRate, 44100);
    ASSERT_THAT(output.channels, testing::ElementsAre(testing::SizeIs(5000)));
    EXPECT_EQ(std::ranges::max_element(output.channels[0]) - output.channels[0].begin(), 4990);
}

TEST_F(HostCommand, SaysWhatIsWrongAndWritesNothing) {
    writeWavFile("six.wav", {48000, std::vector(6, test::Signal(100))});
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"missing.wav", "cannot read missing.wav"},
        {"--preset Loud", "there is no preset \"Loud\". The presets are:\n  0  Default\n"},
        {"--preset", "--preset needs a value"},
        {"--loud", "unexpected argument --loud"},
        {"six.wav", "does not take 6 channels"},
        {"--output nowhere/out.wav", "cannot write nowhere/out.wav"},
    };
    // The cases share one folder, so an out.wav left by one would fail the later ones too. run()
    // puts the arguments last, which leaves a lone --preset without a value.
    for (const auto& c : cases) {
        EXPECT_FALSE(run(c.arguments)) << c.arguments;
        EXPECT_THAT(printed, HasSubstr(c.message));
        EXPECT_FALSE(std::filesystem::exists("out.wav"));
    }
}

} // namespace
} // namespace devhost
