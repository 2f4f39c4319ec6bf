/*
 * Follows an instance from creation to destruction: what it publishes about its client, which
 * clients it refuses, how it answers commands and how it looks after the editor window. Commands
 * go in through the function table, and their effects are read from the host's log, the instance's
 * public fields or the client itself. Some tests use the real effect, others a probe whose options
 * set one trait at a time.
 */
#include "effect/velmora_client.h"
#include "fake_host.h"
#include "probe_client.h"

#include <gtest/gtest.h>

#include <string>

namespace test {
namespace {

using varno::FLPCommand;
using varno::FLPHostMessage;
using varno::mallocNew;

constexpr int startupNotice = static_cast<int>(FLPHostMessage::startupNotice);

varno::Owned<varno::Client> velmora() {
    return mallocNew<velmora::VelmoraClient>();
}

// The raw pointer is taken before ownership moves on, so a test can look inside the client later.
// It is valid only while the instance lives.
varno::Owned<varno::Client> probe(ProbeClient::Options options, ProbeClient** seen = nullptr) {
    auto client = mallocNew<ProbeClient>(std::move(options));
    if (seen)
        *seen = client.get();
    return client;
}

TEST(FLInstance, PublishesWhatTheEffectIs) {
    FakeFLHost host;
    Instance plug(host, velmora());
    ASSERT_TRUE(plug);
    const varno::FLPInfoRecord& info = *plug->infoRecord;
    EXPECT_EQ(info.abiVersion, 1);
    EXPECT_EQ(info.flags, 0x200000);
    EXPECT_EQ(info.paramCount, 20);
    EXPECT_STREQ(info.fullName, "Velmora");
    EXPECT_STREQ(info.briefName, "Velmora");
    EXPECT_EQ(plug->editorWindow, 0);
    EXPECT_EQ(plug->monoFlag, 0);
    // Comparing the whole log shows that creation sends the startup notice once and nothing else.
    EXPECT_EQ(host.messages, (std::vector<FakeFLHost::Message>{{startupNotice, 0, 0}}));
}

TEST(FLInstance, FlagsFollowTheDescription) {
    // Against the 0x200400 of the first case, MIDI adds 0x4010 and an endless tail adds 0x800000.
    // The synth with an editor has 0x1 and lacks 0x400.
    const struct {
        ProbeClient::Options options;
        std::int32_t flags;
    } cases[] = {
        {{.tailSeconds = 2}, 0x200400},
        {{.usesMidi = true}, 0x204410},
        {{.tailSeconds = std::numeric_limits<float>::infinity()}, 0xA00400},
        {{.isSynth = true, .hasGUI = true, .layouts = {{0, 2}}}, 0x200001},
    };
    for (const auto& c : cases) {
        FakeFLHost host;
        Instance plug(host, probe(c.options));
        ASSERT_TRUE(plug);
        EXPECT_EQ(plug->infoRecord->flags, c.flags) << std::hex << c.flags;
    }
}

TEST(FLInstance, CutsLongNamesToTheirBuffers) {
    const std::string name(200, 'n');
    FakeFLHost host;
    Instance plug(host, probe({.name = name}));
    // The buffers hold 128 and 32 characters, and the last is the terminator. Building a string
    // from them relies on that terminator being there.
    EXPECT_EQ(std::string(plug->infoRecord->fullName), name.substr(0, 127));
    EXPECT_EQ(std::string(plug->infoRecord->briefName), name.substr(0, 31));
}

TEST(FLInstance, NeedsAStereoLayoutOfItsKind) {
    // An effect needs {2, 2} somewhere in its list and an instrument needs {0, 2}. The other
    // kind's stereo layout does not count, nor does mono alone.
    const struct {
        ProbeClient::Options options;
        bool made;
    } cases[] = {
        {{.layouts = {{1, 1}, {2, 2}}}, true},
        {{.layouts = {{1, 1}, {0, 2}}}, false},
        {{.isSynth = true, .layouts = {{2, 2}}}, false},
        {{.isSynth = true, .layouts = {{0, 2}}}, true},
    };
    for (const auto& c : cases) {
        FakeFLHost host;
        Instance plug(host, probe(c.options));
        EXPECT_EQ(bool(plug), c.made);
        // The startup notice goes out last even when the instance is refused.
        EXPECT_EQ(host.messages.back().id, startupNotice);
    }
    FakeFLHost host;
    Instance midi(host, probe({.usesMidi = true}));
    // A client that uses MIDI announces it with message 5, ahead of the startup notice.
    EXPECT_EQ(host.messages, (std::vector<FakeFLHost::Message>{{5, 0, 1}, {startupNotice, 0, 0}}));
}

TEST(FLCommands, AnswersTheQueriesAndNothingElse) {
    FakeFLHost host;
    Instance plug(host, velmora());
    // For query 26, parameters 5 and 7 are discrete and answer 1, while 0 is continuous and
    // answers 0, as do the indices just outside the twenty parameters. The last case has a bit set
    // above the low 32 and still answers for parameter 7, so only the low half of the index
    // counts.
    const struct {
        std::intptr_t id;
        std::intptr_t index;
        std::intptr_t answer;
    } cases[] = {
        {49, 0, 160}, {50, 0, 1},  {26, 7, 1}, {26, 5, 1},   {26, 0, 0},
        {26, 20, 0},  {26, -1, 0}, {2, 0, 0},  {6, 0, 0},    {51, 0, 0},
        {52, 0, 0},   {53, 0, 0},  {-1, 0, 0}, {1000, 0, 0}, {26, std::intptr_t{1} << 32 | 7, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plug.command(static_cast<FLPCommand>(c.id), c.index), c.answer)
            << c.id << " " << c.index;
    // The one message is still the startup notice: none of the commands above wrote to the host.
    EXPECT_EQ(host.messages.size(), 1u);

    plug.command(FLPCommand::announceCapabilities);
    const std::intptr_t presets = plug.client().client().presetBank().numPresets();
    EXPECT_EQ(host.messages.back(), (FakeFLHost::Message{9, 0, presets}));
}

TEST(FLHostCommand, ResizesAreTheEditorsOwnAndOnlyReported) {
    FakeFLHost host;
    Instance plug(host, velmora());
    varno::IHostCommand& command = *plug.client().client().hostCommand();
    // A request is turned down without telling the host, whereas notifyResized reports a size that
    // has already changed.
    EXPECT_FALSE(command.requestResize(800, 600));
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_TRUE(command.notifyResized());
    EXPECT_EQ(host.messages.back(), (FakeFLHost::Message{2, 0, 0}));
    EXPECT_EQ(command.getDAW(), varno::DAW::fruity);
    EXPECT_EQ(command.getPluginFormat(), varno::PluginFormat::flp);
}

TEST(FLCommands, SelectingAPresetSetsItsValuesAndKeepsTheCurrentOne) {
    FakeFLHost host;
    Instance plug(host, velmora());
    varno::Client& effect = plug.client().client();
    varno::PresetBank& bank = effect.presetBank();
    ASSERT_GE(bank.numPresets(), 2);
    // Loading makes preset 1 the current one. The steps below must change values while this choice
    // stays.
    ASSERT_TRUE(bank.loadPreset(1));
    const auto values = [&] {
        std::vector<double> all;
        for (int i = 0; i < effect.numParams(); ++i)
            all.push_back(effect.param(i).getNormalized());
        return all;
    };
    const std::vector<double> before = values();
    // One below the first preset and one past the last are ignored, so the values stay as they
    // were.
    plug.command(FLPCommand::selectPreset, -1);
    plug.command(FLPCommand::selectPreset, bank.numPresets());
    EXPECT_EQ(values(), before);

    plug.command(FLPCommand::selectPreset, 0);
    // Applying preset 0 through the bank yields the reference values. Going back to preset 1
    // afterwards makes sure that the second command has something to change.
    ASSERT_TRUE(bank.applyPreset(0));
    EXPECT_EQ(bank.currentPreset(), 1);
    const std::vector<double> preset0 = values();
    ASSERT_TRUE(bank.applyPreset(1));
    plug.command(FLPCommand::selectPreset, 0);
    EXPECT_EQ(values(), preset0);
    // If the two presets were alike, the comparison above would prove nothing.
    EXPECT_NE(values(), before);
}

TEST(FLEditor, OpensInOneParentAtATimeAndClosesBeforeTheInstanceGoes) {
    FakeFLHost host;
    ProbeClient* client = nullptr;
    // The log lives outside the block because the editor is gone by the time it is checked.
    std::vector<std::string> log;
    {
        Instance plug(host, probe({.hasGUI = true}, &client));
        // A parent of 0 means no window, and asking for that must not create an editor.
        plug.command(FLPCommand::showEditor, 0, 0);
        EXPECT_EQ(client->editor, nullptr);
        EXPECT_EQ(plug->editorWindow, 0);

        plug.command(FLPCommand::showEditor, 0, 11);
        ASSERT_NE(client->editor, nullptr);
        EXPECT_EQ(plug->editorWindow, reinterpret_cast<std::intptr_t>(client->editor));
        plug.command(FLPCommand::showEditor, 0, 22);
        // The editor hands over its log from its own destruction, so the entry for the final close
        // is included.
        client->editor->onDestroy = [&log, editor = client->editor] { log = editor->log; };
    }
    // The first close comes from moving to parent 22, the second from destroying the instance with
    // its window still open.
    EXPECT_EQ(log, (std::vector<std::string>{"open in 11", "close", "open in 22", "close"}));
}

TEST(FLEditor, AWindowThatCannotOpenLeavesNoHandle) {
    FakeFLHost host;
    ProbeClient* client = nullptr;
    Instance plug(host, probe({.hasGUI = true}, &client));
    std::int32_t limits[4] = {};
    std::int32_t step[2] = {};
    // Asking for the limits creates the editor without opening it, which gives the test an object
    // to make fail before it is shown.
    plug.command(FLPCommand::getEditorSizeLimits, reinterpret_cast<std::intptr_t>(limits),
                 reinterpret_cast<std::intptr_t>(step));
    ASSERT_NE(client->editor, nullptr);
    EXPECT_EQ(std::vector(limits, limits + 4), (std::vector{600, 400, 600, 400}));
    EXPECT_EQ(std::vector(step, step + 2), (std::vector{1, 1}));

    client->editor->canOpen = false;
    plug.command(FLPCommand::showEditor, 0, 11);
    // The handle is published only for a window that did open; otherwise the host would hold one
    // that leads nowhere.
    EXPECT_EQ(plug->editorWindow, 0);
}

TEST(FLEditor, AnEffectWithoutOneIgnoresTheEditorCommands) {
    FakeFLHost host;
    ProbeClient* client = nullptr;
    Instance plug(host, probe({}, &client));
    // Filling the limits with 5 tells a buffer left alone from one that was cleared.
    std::int32_t limits[4] = {5, 5, 5, 5};
    plug.command(FLPCommand::getEditorSizeLimits, reinterpret_cast<std::intptr_t>(limits), 0);
    plug.command(FLPCommand::showEditor, 0, 11);
    EXPECT_EQ(client->editor, nullptr);
    EXPECT_EQ(limits[0], 5);
    EXPECT_EQ(plug->editorWindow, 0);
}

} // namespace
} // namespace test
