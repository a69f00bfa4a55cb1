#pragma once
// Host windows, dialogs built in memory and images for the owner-drawn control tests.
#include <afxwin.h>
#include <string>
#include <vector>

namespace odtest {

// A visible top-level window that parents controls and records the commands it receives.
class HostWindow : public CWnd {
public:
    explicit HostWindow(int x = 40, int y = 40, int width = 400, int height = 300);
    ~HostWindow() override;
    std::vector<std::pair<UINT, UINT>> commands;   // (control id, notification code)
    int CountCommands(UINT id, UINT code) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// An in-memory dialog template built item by item (dialog units).
class DialogTemplate {
public:
    DialogTemplate(DWORD style, int x, int y, int cx, int cy);
    void AddItem(WORD classAtom, DWORD style, int x, int y, int cx, int cy, WORD id, const wchar_t* text);
    LPCDLGTEMPLATE Get();

private:
    void Align();
    std::vector<WORD> m_words;
    size_t m_countIndex = 0;
};

// A 24-bit bitmap filled with `fill`, with the rectangle `inner` (pixel coordinates) in `innerColour`.
HBITMAP MakeBitmap(int width, int height, COLORREF fill, RECT inner, COLORREF innerColour);
// Moves the cursor to a screen point and waits until the system reports it there.
bool MoveCursorTo(POINT screen);

} // namespace odtest
