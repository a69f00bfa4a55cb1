// The docking test host's frame: its answers to the live-drag question and the prompts it records.
#include "DockingHost.h"

namespace dockhost
{

BEGIN_MESSAGE_MAP(DockHostFrame, CFrameWnd)
    ON_MESSAGE(WM_OX_QUERYLIVEDRAG, &DockHostFrame::OnQueryLiveDrag)
    ON_MESSAGE(WM_SETMESSAGESTRING, &DockHostFrame::OnPrompt)
END_MESSAGE_MAP()

LRESULT DockHostFrame::OnQueryLiveDrag(WPARAM, LPARAM) { return liveDrag; }

LRESULT DockHostFrame::OnPrompt(WPARAM wParam, LPARAM lParam)
{
    prompts.push_back(wParam);
    return CFrameWnd::OnSetMessageString(wParam, lParam);
}

} // namespace dockhost
