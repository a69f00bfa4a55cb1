#pragma once
// What the tests of the shell list and tree share: a visible topmost host for the controls, the
// report list made on it, real key presses and real mouse drags given from a helper thread.
#include <afxwin.h>
#include <afxcmn.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <thread>

#include "support/HostWindow.h"

class CUIODListCtrl;

namespace shelltest
{

// Presses `vk` while the keys in `held` are down (pressed in order, released in reverse), as the
// keyboard gives them: SendInput. Returns whether every event went in.
bool PressKey(std::initializer_list<WORD> held, WORD vk);
// Presses and releases each key in turn.
bool TypeKeys(std::initializer_list<WORD> keys);
// One key event only (down, or up with `up`).
bool KeyEvent(WORD vk, bool up);

// Real mouse input from a helper thread, so that the controls' own drag-detection loops and OLE's
// drag loop on the test's thread see it: the cursor goes to `from`, a button goes down, the cursor
// moves to `to` in steps, and the button comes up once Release() is called (or the harness's
// patience ends). While it runs, the constructing thread sees only the script's mouse input.
class MouseScript
{
public:
    MouseScript(CPoint from, CPoint to, bool right);
    ~MouseScript();
    MouseScript(const MouseScript&) = delete;
    MouseScript& operator=(const MouseScript&) = delete;

    void Release() { ::SetEvent(m_release); }
    HANDLE ReleaseEvent() const { return m_release; }

private:
    void Run(CPoint from, CPoint to, bool right);

    HHOOK m_filter;
    HANDLE m_release;
    std::thread m_thread;
};

// A fixture whose host window (visible, topmost, at the rectangle given) parents the controls
// under test; the cursor is parked away from it before and after.
class ShellHostTest : public ::testing::Test
{
protected:
    explicit ShellHostTest(const CRect& hostRect) : m_hostRect(hostRect) {}
    void SetUp() override;
    void TearDown() override;

    // Creates a report list over the host's whole client area with the id 100.
    void CreateReportList(CUIODListCtrl& list, DWORD style);
    // The screen position of a header item's centre.
    static CPoint HeaderItemCentre(CListCtrl& list, int col);

    std::unique_ptr<testsupport::HostWindow> host;

private:
    CRect m_hostRect;
};

} // namespace shelltest
