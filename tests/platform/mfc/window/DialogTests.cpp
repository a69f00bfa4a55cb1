// Dialogs from templates: the modal loop, pre-translation, data exchange and validation.
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "WindowTestSupport.h"
#include "WindowTestResources.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

using namespace windowtests;

namespace
{

// Ends itself with the code it is given once its loop runs; counts idle kicks.
class CEndingDialog : public CDialog
{
public:
    int endCode = 0;
    bool endInInit = false;
    int kickIdle = 0;
    bool wasVisible = false;
    CRect rectWhenRunning;
    HWND foreign = NULL;
    size_t tempsInInit = 0;
    size_t tempsWhenRunning = 0;

    CEndingDialog() : CDialog(IDD_KEYS) {}

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (foreign != NULL)
        {
            CWnd::FromHandle(foreign);
            tempsInInit = AfxGetHandleMap<CWnd, HWND>().GetTemporaryCount();
        }
        if (endInInit)
            EndDialog(endCode);
        else
            SetTimer(1, 20); // timers come only when the queue is otherwise empty
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        if (kickIdle == 0) return; // a busy start may bring the timer before the first idle pass
        KillTimer(1);
        wasVisible = IsWindowVisible() != FALSE;
        GetWindowRect(&rectWhenRunning);
        tempsWhenRunning = AfxGetHandleMap<CWnd, HWND>().GetTemporaryCount();
        EndDialog(endCode);
    }
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        ++kickIdle;
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEndingDialog, CDialog)
    ON_WM_TIMER()
    ON_MESSAGE(WM_KICKIDLE, &CEndingDialog::OnKickIdle)
END_MESSAGE_MAP()

// Ends itself from inside a message another thread sends it while its loop waits: the handler
// pumps the queue, as handlers that wait for other processes do, and the end request is handled
// there, so the loop's own wake-up message is taken by that pump.
class CSentEndDialog : public CDialog
{
public:
    static const UINT kSent = WM_APP + 1;
    static const UINT kEnd = WM_APP + 2;
    std::thread sender;

    CSentEndDialog() : CDialog(IDD_KEYS) {}

protected:
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        if (!sender.joinable())
        {
            const HWND self = m_hWnd;
            sender = std::thread([self] { ::SendMessageW(self, kSent, 0, 0); });
        }
        return FALSE;
    }
    afx_msg LRESULT OnSent(WPARAM, LPARAM)
    {
        PostMessage(kEnd);
        MSG msg;
        while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        return 0;
    }
    afx_msg LRESULT OnEnd(WPARAM, LPARAM)
    {
        EndDialog(5);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSentEndDialog, CDialog)
    ON_MESSAGE(WM_KICKIDLE, &CSentEndDialog::OnKickIdle)
    ON_MESSAGE(kSent, &CSentEndDialog::OnSent)
    ON_MESSAGE(kEnd, &CSentEndDialog::OnEnd)
END_MESSAGE_MAP()

// The same end, with the message sent from another thread just after the loop has seen a posted
// message and before it takes it: the thread's message hook holds that look until the sent message
// waits in the queue. The loop's taking of the message handles the sent one first, whose pump takes
// the seen message, the end request and the loop's wake-up.
class CPeekedEndDialog : public CSentEndDialog
{
public:
    static const UINT kQueued = WM_APP + 3;
    static CPeekedEndDialog* s_pHooked;
    HHOOK hook = NULL;
    int looks = 0;

    ~CPeekedEndDialog() override
    {
        if (hook != NULL) ::UnhookWindowsHookEx(hook);
        s_pHooked = nullptr;
    }

    static LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam)
    {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        CPeekedEndDialog* self = s_pHooked;
        // The loop's first look at the message is the one just before it takes it (its idle work
        // ended when the message was posted): that is where the send must come.
        if (code == HC_ACTION && wParam == PM_NOREMOVE && self != nullptr && msg->message == kQueued &&
            ++self->looks == 1 && !self->sender.joinable())
        {
            const HWND target = self->m_hWnd;
            self->sender = std::thread([target] { ::SendMessageW(target, kSent, 0, 0); });
            const ULONGLONG start = ::GetTickCount64();
            while (!(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) &&
                   ::GetTickCount64() - start < testsupport::kHarnessTimeoutMs)
                ::Sleep(1);
        }
        return ::CallNextHookEx(NULL, code, wParam, lParam);
    }

protected:
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        if (hook == NULL)
        {
            s_pHooked = this;
            hook = ::SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, NULL, ::GetCurrentThreadId());
            PostMessage(kQueued);
        }
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

CPeekedEndDialog* CPeekedEndDialog::s_pHooked = nullptr;

BEGIN_MESSAGE_MAP(CPeekedEndDialog, CSentEndDialog)
    ON_MESSAGE(WM_KICKIDLE, &CPeekedEndDialog::OnKickIdle)
END_MESSAGE_MAP()

// An edit control with its own object: sees keys before its dialog and handles its characters.
class CKeyEdit : public CWnd
{
public:
    std::vector<std::string>* log = nullptr;
    UINT swallowKey = 0;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN)
        {
            log->push_back("edit:keydown " + std::to_string(pMsg->wParam));
            if (pMsg->wParam == swallowKey) return TRUE;
        }
        return CWnd::PreTranslateMessage(pMsg);
    }

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        log->push_back(std::string("edit:char ") + (char)nChar);
        CWnd::OnChar(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyEdit, CWnd)
    ON_WM_CHAR()
END_MESSAGE_MAP()

class CKeysDialog : public CDialog
{
public:
    std::vector<std::string> log;
    CKeyEdit edit;
    std::vector<MSG> toPost; // posted to the edit control once the dialog runs
    CString finalText;

    CKeysDialog() : CDialog(IDD_KEYS) { edit.log = &log; }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN) log.push_back("dialog:keydown " + std::to_string(pMsg->wParam));
        return CDialog::PreTranslateMessage(pMsg);
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EXPECT_TRUE(edit.SubclassDlgItem(IDC_KEY_EDIT, this));
        edit.SetFocus();
        for (const MSG& m : toPost) ::PostMessageW(edit.m_hWnd, m.message, m.wParam, m.lParam);
        return FALSE; // focus set here
    }
    void OnOK() override
    {
        edit.GetWindowText(finalText);
        CDialog::OnOK();
    }
    afx_msg void OnDestroy()
    {
        edit.GetWindowText(finalText);
        CDialog::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeysDialog, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

MSG KeyMsg(UINT message, WPARAM wParam)
{
    MSG m = {};
    m.message = message;
    m.wParam = wParam;
    m.lParam = 1;
    return m;
}

} // namespace

TEST(WndModalDialog, DoModalReturnsTheEndDialogCodeAfterIdleProcessing)
{
    CEndingDialog dlg;
    dlg.endCode = 42;
    EXPECT_EQ(42, dlg.DoModal());
    EXPECT_GE(dlg.kickIdle, 1);  // WM_KICKIDLE came while the queue was empty
    EXPECT_TRUE(dlg.wasVisible); // shown when the loop first went idle
    // Without an owner and not placed by OnInitDialog, it is centred in the work area.
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromPoint(CPoint(0, 0), MONITOR_DEFAULTTOPRIMARY), &mi);
    CPoint workCentre((mi.rcWork.left + mi.rcWork.right) / 2, (mi.rcWork.top + mi.rcWork.bottom) / 2);
    EXPECT_NEAR(workCentre.x, dlg.rectWhenRunning.CenterPoint().x, 1);
    EXPECT_NEAR(workCentre.y, dlg.rectWhenRunning.CenterPoint().y, 1);
    EXPECT_EQ(nullptr, dlg.m_hWnd); // destroyed and detached afterwards
}

TEST(WndModalDialog, TheOutermostModalLoopFreesTemporaryObjectsWhenIdle)
{
    AfxDeleteTempMaps();
    CEndingDialog dlg;
    dlg.foreign = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 5, 5, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, dlg.foreign);
    dlg.endCode = 3;
    EXPECT_EQ(3, dlg.DoModal());
    EXPECT_EQ(1u, dlg.tempsInInit);
    EXPECT_EQ(0u, dlg.tempsWhenRunning); // freed at the first idle time of the loop
    ::DestroyWindow(dlg.foreign);
}

TEST(WndModalDialog, EndDialogDuringInitEndsWithoutRunning)
{
    CEndingDialog dlg;
    dlg.endCode = 7;
    dlg.endInInit = true;
    EXPECT_EQ(7, dlg.DoModal());
    EXPECT_EQ(0, dlg.kickIdle);
}

// Runs the dialog's loop with a post that rescues it should it go on waiting (the end request
// again, which also ends a loop that never got its first); true when the rescue was needed.
template <class Dialog> bool NeededARescue(Dialog& dlg, INT_PTR& result)
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false, latePosted = false;
    std::thread latePost(
        [&]
        {
            std::unique_lock<std::mutex> held(lock);
            if (changed.wait_for(held, std::chrono::milliseconds(testsupport::kHarnessTimeoutMs), [&] { return done; }))
                return;
            latePosted = true;
            ::PostMessageW(dlg.m_hWnd, CSentEndDialog::kEnd, 0, 0);
        });
    result = dlg.DoModal();
    {
        std::lock_guard<std::mutex> held(lock);
        done = true;
    }
    changed.notify_all();
    latePost.join();
    return latePosted;
}

TEST(WndModalDialog, EndDialogFromAPumpInsideASentMessageEndsTheLoop)
{
    CSentEndDialog dlg;
    // Without the fix the loop would wait for the next posted message: none comes until the
    // harness's patience has passed, and then one that says the loop needed it.
    INT_PTR result = 0;
    const bool rescued = NeededARescue(dlg, result);
    dlg.sender.join();
    EXPECT_EQ(5, result);
    EXPECT_FALSE(rescued) << "the loop went on waiting after EndDialog";
}

TEST(WndModalDialog, EndDialogFromAPumpOfAMessageSentAsTheLoopTakesAMessageEndsTheLoop)
{
    CPeekedEndDialog dlg;
    INT_PTR result = 0;
    const bool rescued = NeededARescue(dlg, result);
    ASSERT_TRUE(dlg.sender.joinable()) << "the send never came between the loop's look and its take";
    dlg.sender.join();
    EXPECT_EQ(5, result);
    EXPECT_FALSE(rescued) << "the loop went on waiting for a message after EndDialog";
}

TEST(WndModalDialog, MissingTemplateFails)
{
    CDialog dlg(9999u);
    EXPECT_EQ(-1, dlg.DoModal());
}

TEST(WndModalDialog, ControlSeesKeysBeforeTheDialogAndHandlesItsOwnCharacters)
{
    CKeysDialog dlg;
    dlg.edit.swallowKey = VK_F2;
    dlg.toPost = {KeyMsg(WM_KEYDOWN, 'A'), KeyMsg(WM_CHAR, 'a'), KeyMsg(WM_KEYDOWN, VK_F2),
                  KeyMsg(WM_KEYDOWN, VK_ESCAPE)};
    EXPECT_EQ(IDCANCEL, dlg.DoModal()); // Escape went through IsDialogMessage to Cancel
    EXPECT_EQ((std::vector<std::string>{"edit:keydown 65", "dialog:keydown 65", "edit:char a",
                                        "edit:keydown 113", // swallowed: the dialog never sees F2
                                        "edit:keydown 27", "dialog:keydown 27"}),
              dlg.log);
    EXPECT_STREQ(L"a", (LPCWSTR)dlg.finalText);
}

TEST(WndModalDialog, EnterPressesTheDefaultButtonAndOnOkEndsWithIdOk)
{
    CKeysDialog dlg;
    dlg.toPost = {KeyMsg(WM_CHAR, 'z'), KeyMsg(WM_KEYDOWN, VK_RETURN)};
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ(L"z", (LPCWSTR)dlg.finalText);
}

namespace
{

class CDataDialog : public CDialog
{
public:
    CString text = L"hello";
    int intValue = -12;
    UINT uintValue = 4000000000u;
    long longValue = -2000000000L;
    DWORD dwordValue = 0xFFFFFFFFu;
    double doubleValue = 2.5;
    int check = 1;
    int radio = 2;
    int comboListIndex = 1;
    CString comboEditText = L"typed";
    int listIndex = 2;
    int slider = 30;
    CString listString = L"beta";
    int minMax = 5;
    CWnd boundEdit;

    CDataDialog() : CDialog(IDD_DATA) {}

protected:
    BOOL OnInitDialog() override
    {
        // Fill the lists before the base class moves the data in.
        for (LPCWSTR s : {L"red", L"green", L"blue"}) SendDlgItemMessage(IDC_COMBO_LIST, CB_ADDSTRING, 0, (LPARAM)s);
        for (LPCWSTR s : {L"one", L"two", L"typed"}) SendDlgItemMessage(IDC_COMBO_EDIT, CB_ADDSTRING, 0, (LPARAM)s);
        for (LPCWSTR s : {L"a", L"b", L"c", L"d"}) SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, (LPARAM)s);
        for (LPCWSTR s : {L"alpha", L"beta", L"gamma"}) SendDlgItemMessage(IDC_LIST_STRING, LB_ADDSTRING, 0, (LPARAM)s);
        SendDlgItemMessage(IDC_SLIDER, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_TEXT, boundEdit);
        DDX_Text(pDX, IDC_TEXT, text);
        DDV_MaxChars(pDX, text, 8);
        DDX_Text(pDX, IDC_INT, intValue);
        DDV_MinMaxInt(pDX, intValue, -100, 100);
        DDX_Text(pDX, IDC_UINT, uintValue);
        DDX_Text(pDX, IDC_LONG, longValue);
        DDX_Text(pDX, IDC_DWORD, dwordValue);
        DDX_Text(pDX, IDC_DOUBLE, doubleValue);
        DDX_Check(pDX, IDC_CHECK, check);
        DDX_Radio(pDX, IDC_RADIO1, radio);
        DDX_CBIndex(pDX, IDC_COMBO_LIST, comboListIndex);
        DDX_CBString(pDX, IDC_COMBO_EDIT, comboEditText);
        DDX_LBIndex(pDX, IDC_LIST, listIndex);
        DDX_Slider(pDX, IDC_SLIDER, slider);
        DDX_LBString(pDX, IDC_LIST_STRING, listString);
    }
};

std::wstring ItemText(CWnd& dlg, int id) { return testsupport::WindowText(::GetDlgItem(dlg.m_hWnd, id)); }

} // namespace

TEST(WndDataExchange, UpdateDataRoundTripsEveryExchangeType)
{
    CDataDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_DATA)); // OnInitDialog moved the members into the controls

    // Members -> controls
    EXPECT_EQ(L"hello", ItemText(dlg, IDC_TEXT));
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_TEXT), dlg.boundEdit.m_hWnd); // DDX_Control bound it
    EXPECT_EQ(L"-12", ItemText(dlg, IDC_INT));
    EXPECT_EQ(L"4000000000", ItemText(dlg, IDC_UINT));
    EXPECT_EQ(L"-2000000000", ItemText(dlg, IDC_LONG));
    EXPECT_EQ(L"4294967295", ItemText(dlg, IDC_DWORD));
    EXPECT_EQ(L"2.5", ItemText(dlg, IDC_DOUBLE));
    EXPECT_EQ((UINT)BST_CHECKED, dlg.IsDlgButtonChecked(IDC_CHECK));
    EXPECT_EQ((UINT)BST_UNCHECKED, dlg.IsDlgButtonChecked(IDC_RADIO1));
    EXPECT_EQ((UINT)BST_CHECKED, dlg.IsDlgButtonChecked(IDC_RADIO3));
    EXPECT_EQ(1, dlg.SendDlgItemMessage(IDC_COMBO_LIST, CB_GETCURSEL));
    EXPECT_EQ(2, dlg.SendDlgItemMessage(IDC_COMBO_EDIT, CB_GETCURSEL)); // "typed" is in the list
    EXPECT_EQ(2, dlg.SendDlgItemMessage(IDC_LIST, LB_GETCURSEL));
    EXPECT_EQ(30, dlg.SendDlgItemMessage(IDC_SLIDER, TBM_GETPOS));
    EXPECT_EQ(1, dlg.SendDlgItemMessage(IDC_LIST_STRING, LB_GETCURSEL));
    EXPECT_EQ(8, dlg.SendDlgItemMessage(IDC_TEXT, EM_GETLIMITTEXT)); // DDV_MaxChars limited the edit

    // Controls -> members
    dlg.SetDlgItemText(IDC_TEXT, L"world");
    dlg.SetDlgItemText(IDC_INT, L" 77 ");
    dlg.SetDlgItemText(IDC_UINT, L"123");
    dlg.SetDlgItemText(IDC_LONG, L"-5");
    dlg.SetDlgItemText(IDC_DWORD, L"3000000000");
    dlg.SetDlgItemText(IDC_DOUBLE, L"-0.125");
    dlg.CheckDlgButton(IDC_CHECK, BST_UNCHECKED);
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    dlg.SendDlgItemMessage(IDC_COMBO_LIST, CB_SETCURSEL, 2);
    dlg.SendDlgItemMessage(IDC_COMBO_EDIT, CB_SETCURSEL, (WPARAM)-1);
    dlg.SetDlgItemText(IDC_COMBO_EDIT, L"free text");
    dlg.SendDlgItemMessage(IDC_LIST, LB_SETCURSEL, 0);
    dlg.SendDlgItemMessage(IDC_SLIDER, TBM_SETPOS, TRUE, 64);
    dlg.SendDlgItemMessage(IDC_LIST_STRING, LB_SETCURSEL, 2);
    ASSERT_TRUE(dlg.UpdateData(TRUE));

    EXPECT_STREQ(L"world", (LPCWSTR)dlg.text);
    EXPECT_EQ(77, dlg.intValue);
    EXPECT_EQ(123u, dlg.uintValue);
    EXPECT_EQ(-5L, dlg.longValue);
    EXPECT_EQ(3000000000u, dlg.dwordValue);
    EXPECT_DOUBLE_EQ(-0.125, dlg.doubleValue);
    EXPECT_EQ(0, dlg.check);
    EXPECT_EQ(0, dlg.radio);
    EXPECT_EQ(2, dlg.comboListIndex);
    EXPECT_STREQ(L"free text", (LPCWSTR)dlg.comboEditText);
    EXPECT_EQ(0, dlg.listIndex);
    EXPECT_EQ(64, dlg.slider);
    EXPECT_STREQ(L"gamma", (LPCWSTR)dlg.listString);

    // And back again: what was read is what is shown.
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(L"-0.125", ItemText(dlg, IDC_DOUBLE));
    EXPECT_EQ(L"free text", ItemText(dlg, IDC_COMBO_EDIT));
    EXPECT_EQ((UINT)BST_CHECKED, dlg.IsDlgButtonChecked(IDC_RADIO1));
    dlg.DestroyWindow();
}

TEST(WndDataExchange, InvalidInputIsReportedAndTheExchangeFails)
{
    CDataDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_DATA));
    dlg.ShowWindow(SW_SHOW);

    struct Case
    {
        int id;
        LPCWSTR input;
        LPCWSTR message;
    } cases[] = {
        {IDC_INT, L"12x", L"Please enter an integer."},
        {IDC_INT, L"101", L"Please enter an integer between -100 and 100."},
        {IDC_UINT, L"-1", L"Please enter a positive integer."},
        {IDC_DOUBLE, L"abc", L"Please enter a number."},
        {IDC_TEXT, L"123456789", L"Please enter no more than 8 characters."},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        dlg.intValue = 1;
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        ::SendDlgItemMessageW(dlg.m_hWnd, IDC_TEXT, EM_LIMITTEXT, 0, 0);
        dlg.SetDlgItemText(c.id, c.input);
        MessageBoxDismisser dismisser;
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << c.message;
        EXPECT_EQ(std::wstring(c.message), dismisser.Text());
        EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, c.id), ::GetFocus()) << c.message; // back to the bad field
        dlg.text = L"ok";
        dlg.uintValue = 1;
        dlg.doubleValue = 1;
    }
    dlg.DestroyWindow();
}

namespace
{

class CNotifyDialog : public CDataDialog
{
public:
    int changes = 0;

protected:
    afx_msg void OnTextChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyDialog, CDataDialog)
    ON_EN_CHANGE(IDC_TEXT, &CNotifyDialog::OnTextChange)
END_MESSAGE_MAP()

} // namespace

TEST(WndDataExchange, ControlNotificationsAreIgnoredWhileExchanging)
{
    CNotifyDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_DATA));
    EXPECT_EQ(0, dlg.changes); // filling the edit in OnInitDialog raised no EN_CHANGE handling
    dlg.text = L"changed";
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(0, dlg.changes);
    dlg.SetDlgItemText(IDC_TEXT, L"by user");
    EXPECT_EQ(1, dlg.changes);
    dlg.DestroyWindow();
}

namespace
{

// Range checks and the exact-match combo exchange, on top of the data dialog's own exchange.
class CRangeDialog : public CDialog
{
public:
    UINT count = 5;
    double ratio = 0.5;
    CString pick = L"two";

    CRangeDialog() : CDialog(IDD_DATA) {}

protected:
    BOOL OnInitDialog() override
    {
        for (LPCWSTR s : {L"twofold", L"one", L"two"}) SendDlgItemMessage(IDC_COMBO_EDIT, CB_ADDSTRING, 0, (LPARAM)s);
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_UINT, count);
        DDV_MinMaxUInt(pDX, count, 1, 10);
        DDX_Text(pDX, IDC_DOUBLE, ratio);
        DDV_MinMaxDouble(pDX, ratio, 0.0, 1.0);
        DDX_CBStringExact(pDX, IDC_COMBO_EDIT, pick);
    }
};

} // namespace

TEST(WndDialogMembers, RangeChecksAndExactComboExchange)
{
    CRangeDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_DATA));
    dlg.ShowWindow(SW_SHOW);
    // "two" is selected as itself, not as the first item that starts with it.
    EXPECT_EQ(2, dlg.SendDlgItemMessage(IDC_COMBO_EDIT, CB_GETCURSEL));

    const struct
    {
        int id;
        LPCWSTR input;
        LPCWSTR message; // nullptr: accepted
    } cases[] = {
        {IDC_UINT, L"10", nullptr},
        {IDC_UINT, L"11", L"Please enter an integer between 1 and 10."},
        {IDC_UINT, L"0", L"Please enter an integer between 1 and 10."},
        {IDC_DOUBLE, L"1", nullptr},
        {IDC_DOUBLE, L"1.5", L"Please enter a number between 0 and 1."},
        {IDC_DOUBLE, L"-0.25", L"Please enter a number between 0 and 1."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.input);
        dlg.count = 5;
        dlg.ratio = 0.5;
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        dlg.SetDlgItemText(c.id, c.input);
        MessageBoxDismisser dismisser(IDOK, c.message != nullptr ? 10000 : 300);
        EXPECT_EQ(c.message == nullptr, dlg.UpdateData(TRUE) != FALSE);
        EXPECT_EQ(c.message != nullptr ? c.message : L"", dismisser.Text());
    }

    // Text that no item matches exactly stays as typed and is read back as it stands.
    dlg.ratio = 0.5; // the failed exchange above kept the out-of-range value it read
    dlg.pick = L"twof";
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(L"twof", ItemText(dlg, IDC_COMBO_EDIT));
    dlg.SendDlgItemMessage(IDC_COMBO_EDIT, CB_SETCURSEL, 0);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_STREQ(L"twofold", (LPCWSTR)dlg.pick);
    dlg.DestroyWindow();
}

TEST(WndDialogMembers, FocusRadioGroupsAndOwners)
{
    CDataDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_DATA));
    dlg.ShowWindow(SW_SHOW);
    ::SetForegroundWindow(dlg.m_hWnd);

    // Focus moves as the dialog manager moves it.
    dlg.GotoDlgCtrl(dlg.GetDlgItem(IDC_INT));
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_INT), ::GetFocus());
    dlg.NextDlgCtrl();
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_UINT), ::GetFocus());

    // The radio group: which one is checked, and how the group wraps round.
    dlg.CheckRadioButton(IDC_RADIO1, IDC_RADIO3, IDC_RADIO2);
    EXPECT_EQ(IDC_RADIO2, dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3));
    dlg.CheckDlgButton(IDC_RADIO2, BST_UNCHECKED);
    EXPECT_EQ(0, dlg.GetCheckedRadioButton(IDC_RADIO1, IDC_RADIO3));
    CWnd* first = dlg.GetDlgItem(IDC_RADIO1);
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_RADIO2), dlg.GetNextDlgGroupItem(first)->GetSafeHwnd());
    EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_RADIO3), dlg.GetNextDlgGroupItem(first, TRUE)->GetSafeHwnd());

    // Dialog units as the template's font sets them.
    CRect units(0, 0, 4, 8), expected(0, 0, 4, 8);
    dlg.MapDialogRect(&units);
    ::MapDialogRect(dlg.m_hWnd, &expected);
    EXPECT_EQ(expected, units);
    EXPECT_GT(units.Width(), 0);

    // Owners: a chain of owned popups and a child of the last one.
    CWnd top, owned, ownedAgain, child;
    ASSERT_NE(nullptr, CreateHost(top, WS_POPUP));
    ASSERT_TRUE(owned.CreateEx(0, AfxRegisterWndClass(0), L"owned", WS_POPUP, 0, 0, 10, 10, top.m_hWnd, NULL));
    ASSERT_TRUE(ownedAgain.CreateEx(0, AfxRegisterWndClass(0), L"again", WS_POPUP, 0, 0, 10, 10, owned.m_hWnd, NULL));
    ASSERT_TRUE(child.Create(AfxRegisterWndClass(0), L"child", WS_CHILD, CRect(0, 0, 5, 5), &ownedAgain, 7));
    EXPECT_EQ(&top, ownedAgain.GetTopLevelOwner());
    EXPECT_EQ(&top, top.GetTopLevelOwner());
    EXPECT_EQ(&ownedAgain, child.GetParentOwner());
    EXPECT_EQ(&owned, owned.GetParentOwner()); // a popup is its own
    child.DestroyWindow();
    ownedAgain.DestroyWindow();
    owned.DestroyWindow();
    top.DestroyWindow();
    dlg.DestroyWindow();
}
