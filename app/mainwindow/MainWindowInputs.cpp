// The main window's states as its flags give them, and what it does with an input it defers or
// refuses (WindowInputs.h decides which).
#include "app/mainwindow/ReelmillDlg.h"
#include <afxwindowholds.h>
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"

// The adding, starting and open-box bits combine freely with the rest. Disc work, converting and a
// job still running form one chain in which the first match wins, so converting is not reported
// while a disc is being authored or burned.
unsigned CreelmillDlg::CurrentWindowStates() const
{
    unsigned states = WINDOW_IDLE;
    if (m_bAddBusy) states |= WINDOW_ADDING;
    if (m_discWork == DISC_WORK_AUTHORING)
        states |= WINDOW_AUTHORING;
    else if (m_discWork == DISC_WORK_BURNING)
        states |= WINDOW_BURNING;
    else if (g_appSetting.m_bConverting)
        states |= WINDOW_CONVERTING;
    else if (IsJobRunning())
        states |= WINDOW_JOB_ENDING;
    if (m_bStarting) states |= WINDOW_STARTING;
    if (m_hWnd != NULL && WindowBoxCount(m_hWnd) > 0) states |= WINDOW_BOX_OPEN;
    return states;
}

WindowInputDecision CreelmillDlg::AskWindowInput(WindowInput input)
{
    const unsigned states = CurrentWindowStates();
    const WindowInputDecision decision = DecideWindowInput(states, input);
    // Taken and deferred inputs go back without a log line; acting on the outcome is left to the
    // caller.
    if (decision.outcome != INPUT_REFUSED) return decision;
    wchar_t stateText[128];
    FormatWindowStates(states, stateText, 128);
    LogPrintf(LOG_LEVEL_INFO, _T("Input refused: %s while %s (%s)\n"), WindowInputName(input),
              WindowInputReasonText(decision.reason), stateText);
    // A close refused during a job is told by its notice.
    if (input == INPUT_CLOSE)
    {
        if (decision.reason == REASON_BURNING)
            AfxMessageBox(GetLangString(4695, _T("Please stop the burn first.")), MB_OK);
        else if (decision.reason == REASON_AUTHORING)
            AfxMessageBox(GetLangString(4696, _T("Please wait until the DVD folder is made.")), MB_OK);
        else if (decision.reason == REASON_JOB)
            AfxMessageBox(GetLangString(4070, _T("Please stop convert process first.")), MB_OK);
    }
    return decision;
}

void CreelmillDlg::TakeDeferredDrops()
{
    if (m_deferredDrops.GetSize() == 0 || m_bClosing) return;
    // Decided directly and not through AskWindowInput, so a retry that comes too early leaves no
    // refusal in the log. The list is kept then, and a later call can try again.
    const WindowInputDecision decision = DecideWindowInput(CurrentWindowStates(), INPUT_DROP);
    if (decision.outcome != INPUT_TAKEN) return;
    // The list is copied and emptied before StartDrop, so files deferred while it runs are neither
    // lost nor started twice.
    CStringArray paths;
    paths.Copy(m_deferredDrops);
    m_deferredDrops.RemoveAll();
    LogPrintf(LOG_LEVEL_INFO, _T("Deferred drop taken: %d file(s)\n"), static_cast<int>(paths.GetSize()));
    StartDrop(paths);
}

LRESULT CreelmillDlg::OnTakeDeferredDrops(WPARAM, LPARAM)
{
    TakeDeferredDrops();
    return 0;
}
