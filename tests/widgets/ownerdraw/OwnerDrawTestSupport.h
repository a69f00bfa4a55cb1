#pragma once
// Host windows, dialogs built in memory and images for the owner-drawn control tests.
#include <afxwin.h>
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include <string>
#include <vector>

namespace odtest
{

// A visible top-level window that parents controls and records the commands it receives.
class HostWindow : public CWnd
{
public:
    explicit HostWindow(int x = 40, int y = 40, int width = 400, int height = 300);
    ~HostWindow() override;
    std::vector<std::pair<UINT, UINT>> commands; // (control id, notification code)
    int CountCommands(UINT id, UINT code) const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// An in-memory dialog template built item by item (dialog units).
class DialogTemplate
{
public:
    DialogTemplate(DWORD style, int x, int y, int cx, int cy);
    void AddItem(WORD classAtom, DWORD style, int x, int y, int cx, int cy, WORD id, const wchar_t* text);
    LPCDLGTEMPLATE Get();

private:
    void Align();
    std::vector<WORD> m_words;
    size_t m_countIndex = 0;
};

using testsupport::MakeBitmap;
using testsupport::MoveCursorTo;

} // namespace odtest
