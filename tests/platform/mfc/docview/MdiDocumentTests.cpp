// Documents, views and templates in an MDI frame: a "Report" template makes documents with their
// child frames and views; the frame's commands, keys, titles and menus follow the active child; the
// questions before closing a child, a document or the whole frame.
#include <afxwin.h>
#include "DocViewTestResources.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Counts its living objects, so that tests can see when the framework deletes a document, and
// counts the stamp commands that reach it.
class CReportDoc : public CDocument
{
    DECLARE_DYNCREATE(CReportDoc)
public:
    // Shared by all documents and set to zero in SetUp, so a count left by one test does not carry
    // into the next.
    static int s_live;
    int stamps = 0;
    CReportDoc() { ++s_live; }
    ~CReportDoc() override { --s_live; }

protected:
    afx_msg void OnStamp() { ++stamps; }
    DECLARE_MESSAGE_MAP()
};
int CReportDoc::s_live = 0;
IMPLEMENT_DYNCREATE(CReportDoc, CDocument)
BEGIN_MESSAGE_MAP(CReportDoc, CDocument)
    ON_COMMAND(ID_REPORT_STAMP, &CReportDoc::OnStamp)
END_MESSAGE_MAP()

class CReportView : public CView
{
    DECLARE_DYNCREATE(CReportView)
public:
    // Counts the refresh commands handled by this view, whether they came from WM_COMMAND or from
    // an accelerator.
    int refreshes = 0;
    int initialUpdates = 0;
    // CView leaves OnDraw pure virtual, so the class needs a body to be creatable even though
    // nothing is drawn.
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override
    {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }

protected:
    afx_msg void OnRefresh() { ++refreshes; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CReportView, CView)
BEGIN_MESSAGE_MAP(CReportView, CView)
    ON_COMMAND(ID_REPORT_REFRESH, &CReportView::OnRefresh)
END_MESSAGE_MAP()

// Answers the framework's questions as the test says and keeps them.
class CHostApp : public CWinApp
{
public:
    std::vector<CString> prompts;
    int answer = IDOK;
    CHostApp() : CWinApp(L"Report Host") {}
    // The framework's message boxes go through this virtual function of the application.
    // Overriding it keeps a modal box from blocking the test, and the returned value stands for
    // the button pressed.
    int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT) override
    {
        prompts.push_back(lpszPrompt);
        return answer;
    }
};

// Texts longer than 255 characters are cut. The buffer starts zeroed, so a window without text
// gives an empty string.
CString Caption(HWND hWnd)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    return text;
}

// Builds an application, its MDI main frame and one document template for each test. Commands are
// sent with SendMessage and are therefore finished when the call returns, which lets the tests
// check the result without a message loop.
class MdiDocuments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CReportDoc::s_live = 0;
        // The application object comes first because the CWinApp constructor registers it as the
        // current application, which the frame and the templates look up. Only one may exist at a
        // time, so TearDown deletes it before the next test makes its own.
        app = new CHostApp;
        frame = new CMDIFrameWnd;
        ASSERT_TRUE(frame->LoadFrame(IDR_HOST_FRAME));
        app->m_pMainWnd = frame;
        frame->MoveWindow(20, 20, 640, 480);
        frame->ShowWindow(SW_SHOWNORMAL);
        // Ties the document, child frame and view classes to one resource id. After AddDocTemplate
        // the template belongs to the application, so the fixture does not delete it.
        reports = new CMultiDocTemplate(IDR_REPORT, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CMDIChildWnd),
                                        RUNTIME_CLASS(CReportView));
        app->AddDocTemplate(reports);
    }
    void TearDown() override
    {
        // Answering no lets documents still modified at the end of a test close without being
        // saved; a cancel left over from the test would keep the frame open.
        app->answer = IDNO;
        if (::IsWindow(hFrame())) frame->SendMessage(WM_CLOSE);
        // A quit message left in the queue would end the first message loop of a later test in the
        // same thread.
        DrainQuit();
        delete app;
    }
    HWND hFrame() const { return frame != nullptr ? frame->m_hWnd : NULL; }
    // The main window's end posts the quit message of the loop the tests do not run.
    static bool DrainQuit()
    {
        MSG msg;
        // Takes at most one quit message out of the queue and tells whether there was one.
        return ::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    }
    // The cast relies on the fixture's single template, which makes no view class but CReportView.
    // Without an active child the result is null.
    CReportView* ActiveView()
    {
        CMDIChildWnd* child = frame->MDIGetActive();
        return child != nullptr ? static_cast<CReportView*>(child->GetActiveView()) : nullptr;
    }
    // Counts the windows directly inside the MDI client. Windows with an owner are left out,
    // because the title of a minimised child is such a window and not a child frame.
    int ChildCount()
    {
        int n = 0;
        for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            if (::GetWindow(h, GW_OWNER) == NULL) ++n;
        return n;
    }

    CHostApp* app = nullptr;
    CMDIFrameWnd* frame = nullptr;
    CMultiDocTemplate* reports = nullptr;
};

TEST_F(MdiDocuments, ANewDocumentGetsAChildWithItsViewMenuAndTitle)
{
    // Kept before a document is opened, to be compared once the last child has gone.
    HMENU hDefault = ::GetMenu(hFrame());
    EXPECT_EQ(hDefault, frame->m_hMenuDefault);
    ASSERT_NE((HWND)NULL, frame->m_hWndMDIClient);
    EXPECT_EQ(AFX_IDW_PANE_FIRST, ::GetDlgCtrlID(frame->m_hWndMDIClient));
    // The document name is the stem of the titles of new documents: "Report" and the template's
    // running number give "Report1". Each test makes its own template, so the number starts again
    // at 1.
    CString docName;
    EXPECT_TRUE(reports->GetDocString(docName, CDocTemplate::docName));
    EXPECT_STREQ(L"Report", docName);
    EXPECT_FALSE(reports->GetDocString(docName, CDocTemplate::windowTitle));

    // A null path asks for a new, untitled document, so no file is read.
    CDocument* doc = reports->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, doc);
    EXPECT_STREQ(L"Report1", doc->GetTitle());
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(nullptr, child);
    // For an MDI frame the active frame is the active child and not the frame itself.
    EXPECT_EQ(child, frame->GetActiveFrame());
    CReportView* view = ActiveView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(doc, view->GetDocument());
    EXPECT_EQ(doc, child->GetActiveDocument());
    EXPECT_EQ(1, view->initialUpdates);
    EXPECT_EQ(reports, doc->GetDocTemplate());
    EXPECT_STREQ(L"Report1", Caption(child->m_hWnd));
    EXPECT_STREQ(L"Report Host - Report1", Caption(hFrame()));
    // The template's menu replaces the frame's while a child is active.
    EXPECT_EQ(reports->m_hMenuShared, ::GetMenu(hFrame()));

    // The last child going ends the document and brings the frame's own menu back.
    child->SendMessage(WM_CLOSE);
    // The close was sent, not posted, so child, view and document are already gone here and their
    // pointers must not be used any more.
    EXPECT_EQ(0, CReportDoc::s_live);
    EXPECT_EQ(nullptr, frame->MDIGetActive());
    EXPECT_EQ(hDefault, ::GetMenu(hFrame()));
    EXPECT_STREQ(L"Report Host", Caption(hFrame()));
}

TEST_F(MdiDocuments, ASecondWindowNumbersTheFramesOfTheDocument)
{
    CDocument* doc = reports->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, doc);
    CMDIChildWnd* first = frame->MDIGetActive();
    // The new window command opens another frame on the active child's document, and the new frame
    // becomes the active one.
    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    CMDIChildWnd* second = frame->MDIGetActive();
    ASSERT_NE(nullptr, second);
    ASSERT_NE(first, second);
    EXPECT_EQ(2, ChildCount());
    EXPECT_EQ(doc, second->GetActiveDocument());
    // The number appears on both frames as soon as the document has more than one, so the first
    // caption changes too, from "Report1" to "Report1:1".
    EXPECT_STREQ(L"Report1:1", Caption(first->m_hWnd));
    EXPECT_STREQ(L"Report1:2", Caption(second->m_hWnd));

    // A new title is carried into the captions of the document's frames. The main frame shows it
    // without the window number.
    doc->SetTitle(L"Report");
    EXPECT_STREQ(L"Report:2", Caption(second->m_hWnd));
    EXPECT_STREQ(L"Report Host - Report", Caption(hFrame()));

    // One frame left: no number.
    second->SendMessage(WM_CLOSE);
    // The document lives on while one frame still shows it.
    EXPECT_EQ(1, CReportDoc::s_live);
    EXPECT_EQ(1, ChildCount());
    EXPECT_STREQ(L"Report", Caption(first->m_hWnd));

    // Without an active document a new window fails with the framework's message.
    first->SendMessage(WM_CLOSE);
    EXPECT_EQ(0, CReportDoc::s_live);
    EXPECT_EQ(0, ChildCount());
}

TEST_F(MdiDocuments, CommandsAndKeysReachTheActiveViewAndItsDocument)
{
    CReportDoc* doc = static_cast<CReportDoc*>(reports->OpenDocumentFile(NULL));
    ASSERT_NE(nullptr, doc);
    CReportView* view = ActiveView();
    ASSERT_NE(nullptr, view);

    // The frame passes a command on to the active child, whose view is asked before the document.
    // The view handles the refresh itself; the stamp has no entry in its map and goes on to the
    // document.
    frame->SendMessage(WM_COMMAND, ID_REPORT_REFRESH);
    EXPECT_EQ(1, view->refreshes);
    frame->SendMessage(WM_COMMAND, ID_REPORT_STAMP);
    EXPECT_EQ(1, doc->stamps);

    // The template's accelerators work in the child through the frame's pre-translation.
    MSG msg = {view->m_hWnd, WM_KEYDOWN, VK_F5, 0x003F0001, 0, {0, 0}};
    // The message is handed over directly and not through the queue. TRUE means that it was turned
    // into a command, which has already run, so the count is 2 at the next line.
    EXPECT_TRUE(frame->PreTranslateMessage(&msg));
    EXPECT_EQ(2, view->refreshes);
    // A key without an accelerator has to come back as FALSE, so that a message loop would still
    // dispatch it.
    MSG other = {view->m_hWnd, WM_KEYDOWN, VK_F6, 0x00400001, 0, {0, 0}};
    EXPECT_FALSE(frame->PreTranslateMessage(&other));

    // Whether a command has a handler is asked through the frame too (the update's enabling).
    AFX_CMDHANDLERINFO info = {};
    // With a handler info passed in, the routing only records who would handle the command and
    // does not call it; the refresh count therefore stays at 2.
    EXPECT_TRUE(frame->OnCmdMsg(ID_REPORT_REFRESH, CN_COMMAND, NULL, &info));
    EXPECT_EQ(view, info.pTarget);
    EXPECT_EQ(2, view->refreshes);
}

TEST_F(MdiDocuments, AModifiedDocumentAsksBeforeItsLastFrameCloses)
{
    CDocument* doc = reports->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, doc);
    CMDIChildWnd* first = frame->MDIGetActive();
    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    CMDIChildWnd* second = frame->MDIGetActive();
    // Set only after both frames exist, so that one modified document is shown twice.
    doc->SetModifiedFlag();

    // Another frame still shows it: no question.
    second->SendMessage(WM_CLOSE);
    EXPECT_TRUE(app->prompts.empty());
    EXPECT_EQ(1, ChildCount());

    // Cancel refuses the close: the frame and its document stay, and the next attempt has to ask
    // again.
    app->answer = IDCANCEL;
    first->SendMessage(WM_CLOSE);
    ASSERT_EQ(1u, app->prompts.size());
    EXPECT_STREQ(L"Save changes to Report1?", app->prompts[0]);
    EXPECT_TRUE(::IsWindow(first->m_hWnd));
    EXPECT_EQ(1, CReportDoc::s_live);

    // No drops the changes and lets the close go on, which ends the last frame and with it the
    // document.
    app->answer = IDNO;
    first->SendMessage(WM_CLOSE);
    EXPECT_EQ(0, ChildCount());
    EXPECT_EQ(0, CReportDoc::s_live);
}

TEST_F(MdiDocuments, TheCloseCommandClosesTheActiveDocumentWithAllItsFramesOnceAsked)
{
    CDocument* other = reports->OpenDocumentFile(NULL);
    CDocument* doc = reports->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, other);
    ASSERT_NE(nullptr, doc);
    // The document opened last is active, so it gets the extra frame: one frame of the first
    // document and two of the second make 3.
    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    ASSERT_EQ(3, ChildCount());
    doc->SetModifiedFlag();

    // The command reaches the active child's document through the frame; refused, all stays.
    app->answer = IDCANCEL;
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    ASSERT_EQ(1u, app->prompts.size());
    EXPECT_STREQ(L"Save changes to Report2?", app->prompts[0]);
    EXPECT_EQ(3, ChildCount());
    EXPECT_EQ(2, CReportDoc::s_live);

    // Answered once, both frames of the document go and the other document stays.
    app->answer = IDNO;
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    // One question from the refused attempt and one from this one. Closing through the document
    // asks once, not once for each of its two frames.
    EXPECT_EQ(2u, app->prompts.size());
    EXPECT_EQ(1, ChildCount());
    EXPECT_EQ(1, CReportDoc::s_live);
    // With the second document gone, the remaining child is active, and the next close command
    // therefore reaches the other document.
    CMDIChildWnd* left = frame->MDIGetActive();
    ASSERT_NE(nullptr, left);
    EXPECT_EQ(other, left->GetActiveDocument());

    // An unmodified document closes without a question.
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    EXPECT_EQ(2u, app->prompts.size());
    EXPECT_EQ(0, ChildCount());
    EXPECT_EQ(0, CReportDoc::s_live);
}

TEST_F(MdiDocuments, TheSaveCommandWritesTheDocumentUnderItsName)
{
    wchar_t folder[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetTempPathW(MAX_PATH, folder));
    // A file left by an earlier run is deleted first, so that finding the file later proves that
    // this save wrote it.
    const CString path = CString(folder) + L"reelmill-report-save.rpt";
    ::DeleteFileW(path);
    CDocument* doc = reports->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, doc);
    // With a path set, the save command does not have to ask for a file name.
    doc->SetPathName(path);
    doc->SetModifiedFlag();

    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(path));
    // A successful save clears the modified flag, so closing the document in TearDown raises no
    // question.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(app->prompts.empty());
    ::DeleteFileW(path);
}

TEST_F(MdiDocuments, TheMainFrameClosesItsDocumentsFirst)
{
    // Only one of the two documents is modified, so an attempt to close the frame raises a single
    // question.
    CDocument* modified = reports->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, reports->OpenDocumentFile(NULL));
    modified->SetModifiedFlag();

    // Refused: everything stays.
    app->answer = IDCANCEL;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(1u, app->prompts.size());
    EXPECT_TRUE(::IsWindowVisible(hFrame()));
    EXPECT_EQ(2, CReportDoc::s_live);

    // Objects still served: the documents close, the application only hides.
    AfxOleLockApp();
    app->answer = IDNO;
    frame->SendMessage(WM_CLOSE);
    AfxOleUnlockApp();
    EXPECT_EQ(0, CReportDoc::s_live);
    EXPECT_TRUE(::IsWindow(hFrame()));
    EXPECT_FALSE(::IsWindowVisible(hFrame()));
    EXPECT_FALSE(AfxOleGetUserCtrl());
    // The flag is state of the module and not of this frame. Hiding the application cleared it, so
    // it is put back for the code that follows.
    AfxOleSetUserCtrl(TRUE);

    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hFrame()));
    // The end of the main window clears the application's pointer to it and posts the quit message
    // that DrainQuit finds below.
    EXPECT_EQ(nullptr, app->m_pMainWnd);
    EXPECT_TRUE(DrainQuit());
}

TEST_F(MdiDocuments, AClosedViewLeavesNoActiveViewBehind)
{
    CDocument* doc = reports->OpenDocumentFile(NULL);
    ASSERT_NE(nullptr, doc);
    CMDIChildWnd* child = frame->MDIGetActive();
    CReportView* view = ActiveView();
    ASSERT_NE(nullptr, view);
    // A document that outlives its views.
    doc->m_bAutoDelete = FALSE;
    // Destroying the window also deletes the view object, so the pointer is dead afterwards. With
    // automatic deletion left on, losing its last view would delete the document too.
    view->DestroyWindow();
    EXPECT_EQ(nullptr, child->GetActiveView());
    EXPECT_EQ(nullptr, doc->GetFirstViewPosition());
    EXPECT_EQ(1, CReportDoc::s_live);
    child->DestroyWindow();
    // With automatic deletion off the document belongs to the test, which deletes it once the
    // child frame is gone.
    delete doc;
    EXPECT_EQ(0, CReportDoc::s_live);
}

} // namespace
