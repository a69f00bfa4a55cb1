// CDocument, CView and the document templates: a document knows its views and its template, a view
// its document and frame; a template makes documents and frames with their views, and the
// application keeps the templates to save and close every document at the end.
#include "afxwin.h"
#include "afxdlgs.h"
#include "afxdocframe.h"
#include <algorithm>

// Keeps documents, views, frames and templates linked to one another and decides when they go
// away. CDocument and CView hold each other through AddView and RemoveView, and a document with
// m_bAutoDelete set closes and deletes itself once its last view is gone.
// CMultiDocTemplate::OpenDocumentFile builds a document, then a frame whose view attaches itself
// in CView::OnCreate, and only then titles and empties the document. Commands pass from view to
// document to template until one handles them. CWinApp hands save and close requests to the
// templates in its list.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNCREATE(CPreviewView, CView)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

/////////////////////////////////////////////////////////////////////////////
// A view's frame for its document

UINT AFXAPI AfxGetViewFrameMessage()
{
    // RegisterWindowMessageW gives the same number for the same string throughout a session, so
    // sender and receiver agree without a shared constant. The static keeps it after the first
    // call.
    static const UINT s_nMessage = ::RegisterWindowMessageW(L"AfxQueryViewFrame");
    return s_nMessage;
}

// Climbs the parent windows from the view and returns the first frame it meets. A parent that is
// no frame itself is asked by message and may answer with a frame's handle. The result can be
// NULL, so callers test it.
CFrameWnd* AFXAPI AfxGetViewDocumentFrame(const CView* pView)
{
    if (pView == NULL || pView->m_hWnd == NULL) return NULL;
    for (HWND hWnd = ::GetParent(pView->m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        // FromHandlePermanent finds only windows that already have a lasting CWnd object, so no
        // temporary wrapper is cast to a frame.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsFrameWnd()) return static_cast<CFrameWnd*>(pWnd);
        const HWND hWndFrame = (HWND)::SendMessageW(hWnd, AfxGetViewFrameMessage(), 0, 0);
        CWnd* pFrame = hWndFrame != NULL ? CWnd::FromHandlePermanent(hWndFrame) : NULL;
        if (pFrame != NULL && pFrame->IsFrameWnd()) return static_cast<CFrameWnd*>(pFrame);
    }
    return NULL;
}

/////////////////////////////////////////////////////////////////////////////
// CDocument

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() : m_bAutoDelete(TRUE), m_bEmbedded(FALSE), m_pDocTemplate(NULL), m_bModified(FALSE) {}

CDocument::~CDocument()
{
    // Views that outlive the document forget it.
    while (!m_viewList.IsEmpty()) static_cast<CView*>(m_viewList.RemoveHead())->m_pDocument = NULL;
    // The template must let go as well, or it would keep a pointer to a deleted document.
    if (m_pDocTemplate != NULL) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle != NULL ? lpszTitle : L"";
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL)
{
    m_strPathName = lpszPathName != NULL ? lpszPathName : L"";
    // The title is the file's name.
    const int nSlash = std::max(m_strPathName.ReverseFind(L'\\'), m_strPathName.ReverseFind(L'/'));
    // Without a slash nSlash is -1 and Mid(0) keeps the whole name. For C:\docs\a.txt the last
    // slash is at index 7, so Mid(8) gives a.txt.
    SetTitle(m_strPathName.Mid(nSlash + 1));
}

void CDocument::AddView(CView* pView)
{
    // A view has at most one document: it must leave the old one before it can join another.
    ENSURE_ARG(pView != NULL && pView->m_pDocument == NULL);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

// Both sides are unlinked before OnChangedViewList runs, because that call may delete this
// document. With m_bAutoDelete set, a caller must not use the document after removing its last
// view.
void CDocument::RemoveView(CView* pView)
{
    ENSURE_ARG(pView != NULL && pView->m_pDocument == this);
    POSITION pos = m_viewList.Find(pView);
    if (pos != NULL) m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    OnChangedViewList();
}

void CDocument::OnChangedViewList()
{
    // A document nobody looks at any more closes.
    if (m_bAutoDelete && m_viewList.IsEmpty())
    {
        OnCloseDocument();
        return;
    }
    UpdateFrameCounts();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        // pos moves on before OnUpdate runs, so a view that removes itself there does not break
        // the walk.
        CView* pView = GetNextView(pos);
        if (pView != pSender) pView->OnUpdate(pSender, lHint, pHint);
    }
}

// Numbers the frames in the order of the view list. With two views in frame A and one in frame B,
// A gets 1 at its first view, the second view finds it already numbered, and B gets 2.
void CDocument::UpdateFrameCounts()
{
    // Mark the frames of the visible views, number each once, then retitle them; a single frame
    // gets no number.
    int nFrames = 0;
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->IsWindowVisible() ? AfxGetViewDocumentFrame(pView) : NULL;
        // -1 stands for not yet numbered; real numbers start at 1.
        if (pFrame != NULL) pFrame->m_nWindow = -1;
    }
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->IsWindowVisible() ? AfxGetViewDocumentFrame(pView) : NULL;
        if (pFrame != NULL && pFrame->m_nWindow == -1) pFrame->m_nWindow = ++nFrames;
    }
    int iFrame = 1;
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView->IsWindowVisible() ? AfxGetViewDocumentFrame(pView) : NULL;
        // iFrame rises after a retitled frame, so further views in the same frame no longer match
        // and it is retitled just once.
        if (pFrame != NULL && pFrame->m_nWindow == iFrame)
        {
            if (nFrames == 1) pFrame->m_nWindow = 0;
            pFrame->OnUpdateFrameTitle(TRUE);
            ++iFrame;
        }
    }
}

BOOL CDocument::OnNewDocument()
{
    // Contents go first and the flag is cleared last, so a DeleteContents override that marks the
    // document modified does not leave a new document dirty.
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Returns TRUE only when the new content stands under the final name. For a.txt the data goes to
// a.txt.saving, which then replaces a.txt. On failure the user is told and the modified flag stays
// as it was.
BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    // Written beside the file first, so a failed save leaves the old file whole.
    CString strTemp = CString(lpszPathName) + L".saving";
    try
    {
        CFile file(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        // Closing the archive writes out what it still buffers, so it must come before the file
        // closes. Both calls are inside the try so that a late write error, such as a full disk,
        // counts as a failed save.
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        ::DeleteFileW(strTemp);
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    // The file must be closed by now, since it was opened for exclusive use.
    if (!::MoveFileExW(strTemp, lpszPathName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        ::DeleteFileW(strTemp);
        CString prompt;
        AfxFormatString1(prompt, AFX_IDP_FAILED_TO_SAVE_DOC, lpszPathName);
        AfxMessageBox(prompt, MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // The frames go first; the document must outlive them even when it deletes itself after.
    const BOOL bAutoDelete = m_bAutoDelete;
    // While this is FALSE, views that vanish with their frames cannot start a nested
    // OnCloseDocument through OnChangedViewList.
    m_bAutoDelete = FALSE;
    // Destroying one frame can remove several views, so the loop starts again from the head and
    // keeps no position.
    while (!m_viewList.IsEmpty())
    {
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        CFrameWnd* pFrame = AfxGetViewDocumentFrame(pView);
        if (pFrame == NULL)
        {
            // With no frame to destroy, the view is only detached; left in the list, it would keep
            // the loop running for ever.
            RemoveView(pView);
            continue;
        }
        PreCloseFrame(pFrame);
        pFrame->DestroyWindow();
        // A frame whose window was gone already leaves its view behind.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView) RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

// Asks about unsaved changes only when no other frame shows the document.
BOOL CDocument::CanCloseFrame(CFrameWnd* pFrameArg)
{
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        CFrameWnd* pFrame = AfxGetViewDocumentFrame(GetNextView(pos));
        if (pFrame != NULL && pFrame != pFrameArg) return TRUE; // the document stays open elsewhere
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// FALSE tells the caller to stop what it was about to do, such as closing. That is the result of
// Cancel, of a failed save and of a cancelled file dialog.
BOOL CDocument::SaveModified()
{
    if (!IsModified()) return TRUE;
    CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName.Mid(m_strPathName.ReverseFind(L'\\') + 1);
    if (name.IsEmpty()) name = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE))
    {
        case IDCANCEL: return FALSE;
        case IDYES: return DoFileSave();
        default: return TRUE; // the changes are dropped
    }
}

void CDocument::OnFileClose()
{
    // The question must come first, as OnCloseDocument drops the contents without asking.
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(NULL); }

BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? NULL : m_strPathName.GetString()); }

// A NULL or empty path brings up the save dialog. With bReplace FALSE the document keeps its old
// path and title.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName != NULL ? lpszPathName : L"";
    if (newName.IsEmpty())
    {
        // No file yet: the user names one.
        CFileDialog dialog(FALSE, NULL, m_strTitle, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
        if (dialog.DoModal() != IDOK) return FALSE;
        newName = dialog.GetPathName();
    }
    if (!OnSaveDocument(newName)) return FALSE;
    // The path changes only after a successful write, so a failed Save As leaves the document on
    // its old file.
    if (bReplace) SetPathName(newName);
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

/////////////////////////////////////////////////////////////////////////////
// CView

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(NULL) {}

// Deleting the last view may close and delete the document inside RemoveView.
CView::~CView()
{
    if (m_pDocument != NULL) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(NULL, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1));
    // A sunken edge instead of the plain border.
    if (cs.style & WS_BORDER)
    {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~WS_BORDER;
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // The cast is unchecked: the create parameter must be NULL or a CCreateContext. CreateNewFrame
    // fills one in, and here the view joins its document.
    CCreateContext* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext != NULL && pContext->m_pCurrentDoc != NULL) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must forget the view now, because PostNcDestroy deletes the object and the frame's
    // pointer would dangle.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL && pFrame->GetActiveView() == this) pFrame->SetActiveView(NULL);
    CWnd::OnDestroy();
}

// A view belongs to its window.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
    // A click makes the view its frame's active view.
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL)
    {
        HWND hWndFocus = ::GetFocus();
        // If the view is already active but the focus lies outside it and its children,
        // OnActivateView is called directly to fetch the focus back.
        if (pParentFrame->GetActiveView() == this && m_hWnd != hWndFocus && !::IsChild(m_hWnd, hWndFocus))
            OnActivateView(TRUE, this, this);
        else
            pParentFrame->SetActiveView(this);
    }
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(NULL, 0, NULL); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // The view takes the focus when its frame is the active one.
    if (bActivate && pActivateView == this && IsTopParentActive()) SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

// Commands try the view's own map, then the document, which passes them on to its template.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument != NULL && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CPreviewView::CPreviewView() = default;

// The pages are drawn by the preview's own painting, not through the view's drawing.
void CPreviewView::OnDraw(CDC*) {}

/////////////////////////////////////////////////////////////////////////////
// CDocTemplate

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

// Picks one field out of a string separated by line feeds. In "\nDoc\nDoc Files" index 1 starts at
// 1 and ends before 4, giving Doc; index 3 runs out of separators and returns FALSE. An empty
// field also returns FALSE.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    rString.Empty();
    int nStart = 0;
    for (int i = 0; i < (int)index; ++i)
    {
        const int nNewLine = m_strDocStrings.Find(L'\n', nStart);
        if (nNewLine < 0) return FALSE;
        nStart = nNewLine + 1;
    }
    const int nEnd = m_strDocStrings.Find(L'\n', nStart);
    rString = nEnd < 0 ? m_strDocStrings.Mid(nStart) : m_strDocStrings.Mid(nStart, nEnd - nStart);
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    ENSURE_ARG(pDoc != NULL && pDoc->m_pDocTemplate == NULL);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ENSURE_ARG(pDoc != NULL && pDoc->m_pDocTemplate == this);
    pDoc->m_pDocTemplate = NULL;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* pDocument = m_pDocClass != NULL ? DYNAMIC_DOWNCAST(CDocument, m_pDocClass->CreateObject()) : NULL;
    // AddDocument is virtual, so a CMultiDocTemplate also enters the document in its list.
    if (pDocument != NULL) AddDocument(pDocument);
    return pDocument;
}

// The context reaches CView::OnCreate through LoadFrame. It lives on the stack, so nobody may keep
// its address after this call.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CFrameWnd* pFrame = m_pFrameClass != NULL ? DYNAMIC_DOWNCAST(CFrameWnd, m_pFrameClass->CreateObject()) : NULL;
    if (pFrame == NULL) return NULL;
    // A failed LoadFrame has deleted the frame (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context)) return NULL;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document that refuses; those saved before it stay saved.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos != NULL;)
        if (!GetNextDoc(pos)->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION pos = GetFirstDocPosition(); pos != NULL;) GetNextDoc(pos)->OnCloseDocument();
}

/////////////////////////////////////////////////////////////////////////////
// CMultiDocTemplate

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_hMenuShared(NULL), m_hAccelTable(NULL),
      m_nUntitledCount(0)
{
    // Inside a constructor the virtual call runs this class's version, not one from a class
    // derived further.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open outlive the template without it.
    while (!m_docList.IsEmpty()) static_cast<CDocument*>(m_docList.RemoveHead())->m_pDocTemplate = NULL;
    if (m_hMenuShared != NULL) ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    // The menu handle also marks the work as done, so the second call from AddDocTemplate loads
    // nothing once it is set.
    if (m_nIDResource != 0 && m_hMenuShared == NULL)
    {
        m_hMenuShared = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDResource));
        m_hAccelTable = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDResource));
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    // The base call checks the argument first, so a refused document does not enter the list.
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    POSITION pos = m_docList.Find(pDoc);
    if (pos != NULL) m_docList.RemoveAt(pos);
}

void CMultiDocTemplate::CloseAllDocuments(BOOL bEndSession)
{
    // Closing a document takes it out of the list: always close the first.
    (void)bEndSession;
    while (!m_docList.IsEmpty())
    {
        CDocument* pDoc = static_cast<CDocument*>(m_docList.GetHead());
        pDoc->OnCloseDocument();
        // pDoc may be deleted by now, so only its address is compared until it is found still in
        // the list.
        if (!m_docList.IsEmpty() && m_docList.GetHead() == pDoc)
        {
            // A document that does not delete itself stays, out of the list.
            m_docList.RemoveHead();
            pDoc->m_pDocTemplate = NULL;
        }
    }
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (!GetDocString(strDocName, docName) || strDocName.IsEmpty())
        strDocName = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    CString title;
    title.Format(L"%s%u", strDocName.GetString(), m_nUntitledCount + 1);
    pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == NULL)
    {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return NULL;
    }
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE; // the frame's failure must not take the document along
    CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL);
    // With the flag restored, destroying the frame below also takes the document along with its
    // last view.
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL)
    {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete pDocument;
        return NULL;
    }
    if (lpszPathName != NULL)
    {
        // Only new documents: opening files is not what this template does.
        AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC);
        pFrame->DestroyWindow();
        return NULL;
    }
    SetDefaultTitle(pDocument);
    if (!pDocument->OnNewDocument())
    {
        pFrame->DestroyWindow();
        return NULL;
    }
    // Counted only on success: if OnNewDocument fails for Doc1, the next new document is titled
    // Doc1 again.
    ++m_nUntitledCount;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}

/////////////////////////////////////////////////////////////////////////////
// CWinApp: the document templates

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    ENSURE_ARG(pTemplate != NULL);
    if (m_pTemplateList == NULL) m_pTemplateList = new CPtrList;
    pTemplate->LoadTemplate();
    m_pTemplateList->AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pTemplateList != NULL ? m_pTemplateList->GetHeadPosition() : NULL;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // The list is not checked: a non-NULL position can come only from an existing list.
    return static_cast<CDocTemplate*>(m_pTemplateList->GetNext(pos));
}

BOOL CWinApp::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;)
        if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CWinApp::HideApplication()
{
    if (m_pMainWnd == NULL || m_pMainWnd->m_hWnd == NULL) return;
    // The windows go out of sight before the documents close behind them.
    m_pMainWnd->ShowOwnedPopups(FALSE);
    m_pMainWnd->ShowWindow(SW_HIDE);
}

void CWinApp::OnFileNew()
{
    POSITION pos = GetFirstDocTemplatePosition();
    if (pos == NULL) return;
    // Only the first template added is used, however many there are.
    GetNextDocTemplate(pos)->OpenDocumentFile(NULL);
}

// The list owns its templates, so they must come from new. The pointer is passed by reference and
// set to NULL, which makes a second call do nothing.
void AFXAPI AfxDeleteDocTemplates(CPtrList*& pTemplateList)
{
    if (pTemplateList == NULL) return;
    while (!pTemplateList->IsEmpty()) delete static_cast<CDocTemplate*>(pTemplateList->RemoveHead());
    delete pTemplateList;
    pTemplateList = NULL;
}
