#pragma once
// The cool controls' tests' shared host: a visible topmost window in the foreground, the cursor
// away from everything, and an edit along its bottom that holds the focus, so that no control
// under test starts focused or hovered.
#include <afxwin.h>
#include "support/HostWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>
#include <memory>

namespace cooltest
{

class CoolControlFixture : public ::testing::Test
{
protected:
    // The host window's height, and the first id the controls of a test get (the focus holder
    // takes the one before it).
    CoolControlFixture(int hostHeight, UINT firstId) : nextId(firstId), m_hostHeight(hostHeight) {}

    void SetUp() override
    {
        using namespace testsupport;
        ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
        host.reset(new HostWindow(HostOptions().Visible().Topmost().At(80, 80, 460, m_hostHeight)));
        ASSERT_TRUE(::IsWindow(host->m_hWnd));
        ASSERT_TRUE(host->BringToFront());
        const CRect holderRect(10, m_hostHeight - 40, 100, m_hostHeight - 20);
        ASSERT_TRUE(focusHolder.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, holderRect, host.get(), nextId - 1));
        focusHolder.SetFocus();
    }
    void TearDown() override
    {
        if (host) host->DestroyWindow();
    }

    std::unique_ptr<testsupport::HostWindow> host;
    CEdit focusHolder;
    UINT nextId;

private:
    int m_hostHeight;
};

} // namespace cooltest
