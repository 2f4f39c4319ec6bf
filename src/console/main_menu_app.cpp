#include "console/main_menu_app.h"

#include "client/client.h"
#include "gui/ui_context.h"
#include "textmode/markup.h"

#include <array>
#include <cstdio>

namespace halvex {
namespace {

constexpr std::array<std::string_view, 3> items = {"Presets", "Reset UI Size", "←Exit"};
constexpr std::array<std::string_view, 3> descriptions = {
    "<lblue>↑</lblue>Up <lblue>↓</lblue>Down <lblue>⏎</lblue>Browse presets",
    "<lblue>↑</lblue>Up <lblue>↓</lblue>Down <lblue>⏎</lblue>100% Size",
    "<lblue>↑</lblue>Up <lblue>↓</lblue>Down <lblue>⏎</lblue>Exit to plug-in",
};

constexpr int nameCapacity = 16; // bytes with the terminator: names are cut to 15

char asciiUpper(char c) noexcept {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

} // namespace

void AppMainMenu::execute(TM_Console& console, const Input& input) {
    console.setBackground(0);
    if (const auto screen = ConsoleScreens::pick(screens.menu, logoIndex); !screen.empty())
        console.printXP(screen, -1);
    api.stdbox(console, true);

    // An override is shown as it is; the plug-in's own name in capitals.
    const std::string_view custom = nameOverrideRef;
    const std::string_view pluginName = api.getClient().pluginInfo().pluginName;
    const std::string_view source = custom.empty() ? pluginName : custom;
    char name[nameCapacity] = {};
    std::snprintf(name, sizeof name, "%.*s", int(source.size()), source.data());
    if (custom.empty())
        for (char* c = name; *c; ++c)
            *c = asciiUpper(*c);
    console.setForeground(12);
    console.setCursor(2, 2);
    CCLInterpreter(console).interpret(name);

    const varno::PluginVersion v = api.getClient().pluginInfo().publicVersion;
    char version[16];
    std::snprintf(version, sizeof version, "%d.%d.%d", v.major, v.minor, v.patch);
    console.setForeground(4);
    console.setCursor(2, 3);
    console.print("v");
    CCLInterpreter(console).interpret(version);

    switch (api.menu(console, input, selected, 7, 8, items, descriptions)) {
    case 0:
        api.showApp(AppId::presets);
        break;
    case 1:
        if (varno::IUIContext* ui = api.uiContext())
            ui->requestUIResize(ui->getDefaultUIWidth(), ui->getDefaultUIHeight());
        break;
    case 2:
        api.switchViewToPlugin();
        break;
    default:
        break;
    }

    if (input.keyPressed && input.key == varno::Key::escape)
        api.switchViewToPlugin();
}

} // namespace halvex
