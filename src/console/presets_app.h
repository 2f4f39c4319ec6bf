#pragma once

#include "console/halvex_os_api.h"

namespace halvex {

/// Browses the client's presets and loads one. The list is "Back to Menu", the presets in bank
/// order and "Back to Menu" again; six rows show at a time. Loading a preset works as the host's
/// own preset change does: the preset that was current keeps the values the parameters had.
class AppPresets final : public HalvexOSApp {
public:
    explicit AppPresets(IHalvexOSAPI& os) noexcept : HalvexOSApp(os) {}

    void execute(TM_Console& console, const Input& input) override;

private:
    /// The presets' rows, for a bank of `count` presets.
    struct Rows {
        int count;     // presets
        int maxScroll; // the last scroll position; negative moves a short list down the screen

        bool isBack(int row) const noexcept { return row == 0 || row == count + 1; }
        bool isPreset(int row) const noexcept { return row >= 1 && row <= count; }
    };

    void handleKeys(const Input& input, Rows rows);
    void handleMouse(const Input& input, Rows rows);
    void drawList(TM_Console& console, const Input& input, Rows rows, int current);
    void drawScrollBar(TM_Console& console, const Input& input, Rows rows);
    /// Loads the preset of the selected row, or goes back to the menu from a back row.
    void selectPreset(Rows rows);
    void bringIntoView(Rows rows);

    int selected = -1; // a row; -1 until the first display picks the current preset's
    int scroll = 0;    // the first visible row
};

} // namespace halvex
