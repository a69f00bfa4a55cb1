#pragma once
// Whether a dialog shows every text and control whole: each text measured with its control's font
// against the room the control gives it, and each control inside the dialog and inside the group
// box it stands in.
#include <windows.h>
#include <string>
#include <vector>

namespace testsupport
{

// One line per fault, naming the control ("control 1166 "Used Space: 23.53%": ..."); empty when
// everything fits. Visible direct children only (what the user sees); with `hiddenToo` the hidden
// ones are measured as well, where they stand. Texts of statics, buttons and edits (a scrolling
// edit by its height) are measured; a list's chosen row only through MeasureControlText, since the
// program's lists show a clipped row whole in a tooltip. Controls wholly outside the client area
// are not shown and not checked.
std::vector<std::string> FindClippedControls(HWND dialog, bool hiddenToo = false);

// The room a control gives its text and the text's size, in pixels (for a drop-down list: its
// chosen row beside the drop button).
struct TextRoom
{
    SIZE text = {};
    SIZE room = {};
    bool measured = false; // false: the control shows no text of its own to measure
};
TextRoom MeasureControlText(HWND control);

} // namespace testsupport
