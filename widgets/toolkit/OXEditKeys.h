#pragma once
// Key handling shared by the edits that keep the caret on their input positions (the formatted
// and the masked edit): which way a navigation key moves, and what Delete and Backspace take when
// literals stand in the way. Each edit passes its own deletion, which returns how many
// characters went (it may move the start of the range to keep a line break whole).
#include <windows.h>

namespace oxedit
{

enum class CaretStep
{
    None,
    Forward,
    Backward
};

// The way the caret steps onto an input position after the edit itself moved it for a key:
// Left and Up back, Home, Right and Down forward; End as the edit chooses (endStep), others none.
inline CaretStep StepAfterKey(UINT key, CaretStep endStep)
{
    switch (key)
    {
        case VK_LEFT:
        case VK_UP: return CaretStep::Backward;
        case VK_HOME:
        case VK_RIGHT:
        case VK_DOWN: return CaretStep::Forward;
        case VK_END: return endStep;
        default: return CaretStep::None;
    }
}

// Whether a modifier key is held at this moment (not as of the message being handled).
inline bool KeyHeld(int virtualKey) { return (::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// Delete: the selection [start, end), or else the first character at or after the caret that can
// go, looking no further than the position last. Returns where the caret then stands, or -1 when
// nothing went.
template <class DeleteRangeFn> int DeleteForward(int start, int end, int last, DeleteRangeFn deleteRange)
{
    if (start >= last) return -1;
    if (end <= start) end = start + 1;
    while (deleteRange(start, end) == 0)
    {
        if (end >= last) return -1;
        ++start;
        ++end;
    }
    return start;
}

// Backspace: the selection [start, end), or else the nearest character before the caret that can
// go (a selection of literals only steps back the same way, as one range). Returns where the
// caret then stands, or -1 when nothing went.
template <class DeleteRangeFn> int DeleteBackward(int start, int end, DeleteRangeFn deleteRange)
{
    if (start != end && deleteRange(start, end) > 0) return start;
    for (int from = start - 1, to = end; from >= 0; --from, --to)
    {
        if (deleteRange(from, to) > 0) return from;
    }
    return -1;
}

} // namespace oxedit
