/*
 * Shows a frame picture with text and image overlays and turns mouse input into changes of the
 * objects. LoadEditSession starts a session: it loads the background, which sets the zoom factors,
 * and then builds the objects from the records. From then on the object arrays and the record
 * lists run in parallel, index n meaning the same overlay in both. Redraw composes the whole scene
 * on m_canvas, and the paint handlers just draw that canvas to the window. Initialise creates the
 * canvas, so it belongs before the first drawing.
 */
#include "MenuEditPanel.h"
#include "companions/skin/SkinMagic.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"

using namespace Gdiplus;

namespace
{
const ARGB kCropFrameColour = 0xFFFF0000;
const float kCropFrameWidth = 3.0f;
const ARGB kNoBackground = 0xFF000000;

// The pixel size of an image file as it is stored; 0 x 0 when GDI+ cannot decode it.
CSize FileImageSize(const CString& path)
{
    // The Bitmap lives only for this call, because GDI+ keeps a file open as long as its Bitmap
    // exists.
    Bitmap file((LPCWSTR)path);
    if (file.GetLastStatus() != Ok) return CSize(0, 0);
    return CSize((int)file.GetWidth(), (int)file.GetHeight());
}
}

BEGIN_MESSAGE_MAP(CMenuEditPanel, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CMenuEditPanel::CMenuEditPanel()
    : m_pBackground(new CGDIPlusImage()), m_pTextList(nullptr), m_pImageList(nullptr), m_rcCropFrame(0, 0, 0, 0),
      m_ptLast(0, 0), m_bDragging(FALSE), m_nCursorKind(kNoCursor),
      m_hTextCursor(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_OVERLAY_TEXT_CURSOR))),
      m_hImageCursor(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_OVERLAY_IMAGE_CURSOR))),
      m_nState(kNotEditing)
{
}

CMenuEditPanel::~CMenuEditPanel() { ClearObjects(); }

// A static without SS_NOTIFY lets the mouse through to its parent: the panel needs every click.
void CMenuEditPanel::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    ModifyStyle(0, SS_NOTIFY);
}

void CMenuEditPanel::Initialise()
{
    GetClientRect(&m_rcClient);
    // A repeated call reads the client rectangle again but keeps the canvas at its first size.
    if (!m_canvas.IsValid()) m_canvas.Create(m_rcClient.Size());
}

CSize CMenuEditPanel::PanelSize()
{
    // Reads the size on demand, so a background can be loaded before Initialise. With no window
    // the size stays 0 x 0, which LoadBackground answers with the fallback picture.
    if (m_rcClient.IsRectEmpty() && m_hWnd != NULL) GetClientRect(&m_rcClient);
    return m_rcClient.Size();
}

// The message is sent, not posted: the parent has dealt with it when this returns. Without a
// parent it is dropped.
void CMenuEditPanel::SendToParent(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND parent = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    if (parent != NULL) ::SendMessage(parent, message, wParam, lParam);
}

void CMenuEditPanel::ClearObjects()
{
    // The selection points into the two arrays, so it is emptied before the objects are deleted.
    // The records stay in their lists.
    m_selection.RemoveAll();
    for (INT_PTR n = 0; n < m_textObjects.GetSize(); ++n) delete m_textObjects[n];
    m_textObjects.RemoveAll();
    for (INT_PTR n = 0; n < m_imageObjects.GetSize(); ++n) delete m_imageObjects[n];
    m_imageObjects.RemoveAll();
    m_nState = kNotEditing;
}

void CMenuEditPanel::LoadEditSession(const CString& framePath, CCommonTextDataList* pTextList,
                                     CCommonImageDataList* pImageList, int cropX, int cropY, int cropWidth,
                                     int cropHeight)
{
    ClearObjects();
    // Has to follow ClearObjects, which sets the state to kNotEditing.
    m_nState = kEditing;
    m_pTextList = pTextList;
    m_pImageList = pImageList;
    LoadBackground(framePath);
    // Built after the background: the objects take the zoom factors it has just set.
    if (m_pTextList != nullptr)
    {
        // Objects are added in list order; DeleteSelected relies on this when it uses one index
        // for both object and record.
        for (INT_PTR n = 0; n < m_pTextList->GetCount(); ++n) m_textObjects.Add(new CGDIText(m_pTextList->GetAt(n)));
    }
    if (m_pImageList != nullptr)
    {
        for (INT_PTR n = 0; n < m_pImageList->GetCount(); ++n)
            m_imageObjects.Add(new CGDIPlusImage(m_pImageList->GetAt(n)));
    }
    // Width and height go where a CRect normally holds right and bottom. For a crop of 300 x 200
    // at (10, 20), right is 300, and CRect::Width() would wrongly give 290.
    m_rcCropFrame.SetRect(cropX, cropY, cropWidth, cropHeight);
    Redraw();
    if (m_hWnd != NULL) Invalidate(TRUE);
}

// The zoom factors come from the frame file's own size: the holder's size is already scaled by
// whatever factors an earlier opening left. The parent is told the frame's size on every load of
// a frame, also one of the panel's own size, since it keeps that size as the overlays' canvas.
void CMenuEditPanel::LoadBackground(const CString& path)
{
    const CSize panel = PanelSize();
    m_pBackground.reset(new CGDIPlusImage());
    const CSize frame = FileImageSize(path);
    BOOL loaded = FALSE;
    // A frame of no size would give no zoom factors: the fallback picture stands in for it.
    if (frame.cx > 0 && frame.cy > 0 && panel.cx > 0 && panel.cy > 0)
    {
        const float zoomX = g_fZoomX, zoomY = g_fZoomY;
        // Set before LoadFromFile, because the holder scales the picture by these factors as it
        // loads. A 1280 x 720 frame in a 640 x 360 panel gives 0.5 for both.
        g_fZoomX = (float)((double)panel.cx / frame.cx);
        g_fZoomY = (float)((double)panel.cy / frame.cy);
        // Both tests are needed: LoadFromFile also succeeds for a file that cannot be decoded, but
        // then leaves no bitmap.
        loaded = m_pBackground->LoadFromFile(path) && m_pBackground->IsLoaded();
        if (loaded)
        {
            SendToParent(WM_OVERLAY_CANVAS_SIZE, (WPARAM)frame.cx, (LPARAM)frame.cy);
            if (m_pBackground->GetWidth() != panel.cx || m_pBackground->GetHeight() != panel.cy)
                m_pBackground->Resize(panel.cx, panel.cy);
        }
        else
        {
            // A failed frame must not change the scale, so the factors from before this call
            // return.
            g_fZoomX = zoomX;
            g_fZoomY = zoomY;
        }
    }
    if (!loaded)
    {
        // IsLoaded is not asked here: an undecodable fallback counts as 0 x 0, differs from the
        // panel size and is turned into a black picture by Resize.
        m_pBackground.reset(new CGDIPlusImage());
        loaded = m_pBackground->LoadFromFile(GetAppFolder() + MENU_EDIT_PANEL_FALLBACK_IMAGE);
        if (loaded && (m_pBackground->GetWidth() != panel.cx || m_pBackground->GetHeight() != panel.cy))
            m_pBackground->Resize(panel.cx, panel.cy);
    }
    if (!loaded) return;
    m_selection.RemoveAll();
    Redraw();
    if (m_hWnd != NULL) Invalidate(TRUE);
    // Holds the path that was asked for, even when the fallback picture is showing.
    m_strBackgroundPath = path;
}

// The drawing order is the stacking order: background, crop frame, images, texts, then the
// selection marks on top.
void CMenuEditPanel::Redraw()
{
    Graphics* graphics = m_canvas.GetGraphics();
    if (graphics != nullptr)
    {
        // Without a picture the canvas would keep what earlier drawings left behind.
        if (!m_pBackground->IsLoaded()) m_canvas.Clear(kNoBackground);
        m_pBackground->DrawAt(graphics, 0, 0);
        Pen crop(Color(kCropFrameColour), kCropFrameWidth);
        graphics->DrawRectangle(&crop, (INT)m_rcCropFrame.left, (INT)m_rcCropFrame.top, (INT)m_rcCropFrame.right,
                                (INT)m_rcCropFrame.bottom);
        for (INT_PTR n = 0; n < m_imageObjects.GetSize(); ++n) m_imageObjects[n]->DrawBlended(graphics);
        for (INT_PTR n = 0; n < m_textObjects.GetSize(); ++n) m_textObjects[n]->DrawPlus(graphics);
        for (INT_PTR n = 0; n < m_selection.GetSize(); ++n) m_selection[n]->DrawSelection(graphics);
    }
    // FALSE leaves out the erase step, as the canvas supplies the background too.
    if (m_hWnd != NULL) Invalidate(FALSE);
}

void CMenuEditPanel::AddText()
{
    if (m_pTextList == nullptr) return;
    CCommonTextData* record = new CCommonTextData();
    // The record joins the list and its object the array in the same call, which keeps the indices
    // in step. The new text is not selected.
    m_pTextList->Add(record);
    m_textObjects.Add(new CGDIText(record));
    Redraw();
}

void CMenuEditPanel::AddImage(const CString& imagePath)
{
    // Without a session's image list there is nowhere to keep the record, so nothing is added.
    if (m_pImageList == nullptr) return;
    CCommonImageData* record = new CCommonImageData(imagePath);
    m_pImageList->Add(record);
    m_imageObjects.Add(new CGDIPlusImage(record));
    Redraw();
}

// Finds the selected object by its address, which also gives the index of its record. The object
// goes before the record, since it holds a pointer to it.
void CMenuEditPanel::DeleteSelected()
{
    if (m_selection.GetSize() == 0 || m_pTextList == nullptr) return;
    CMyBaseObject* selected = m_selection[0];
    for (INT_PTR n = 0; n < m_textObjects.GetSize(); ++n)
    {
        if (m_textObjects[n] != selected) continue;
        delete m_textObjects[n];
        m_textObjects.RemoveAt(n);
        m_pTextList->RemoveAt(n);
        // Drops the pointer to the deleted object and also tells the test below that the work is
        // done.
        m_selection.RemoveAll();
        break;
    }
    // The selection is still filled only if no text matched, so the object is looked for among the
    // images.
    if (m_selection.GetSize() != 0 && m_pImageList != nullptr)
    {
        for (INT_PTR n = 0; n < m_imageObjects.GetSize(); ++n)
        {
            if (m_imageObjects[n] != selected) continue;
            delete m_imageObjects[n];
            m_imageObjects.RemoveAt(n);
            m_pImageList->RemoveAt(n);
            m_selection.RemoveAll();
            break;
        }
    }
    Redraw();
}

void CMenuEditPanel::SetSelectedTransparency(float alpha)
{
    // The type check makes the cast below valid; a selected text or an empty selection leaves
    // everything as it was.
    if (m_selection.GetSize() == 0 || !m_selection[0]->IsKindOf(RUNTIME_CLASS(CGDIPlusImage))) return;
    static_cast<CGDIPlusImage*>(m_selection[0])->SetTransparency(alpha);
    Redraw();
}

void CMenuEditPanel::SetSelectedScale(float scale)
{
    if (m_selection.GetSize() == 0 || !m_selection[0]->IsKindOf(RUNTIME_CLASS(CGDIPlusImage))) return;
    static_cast<CGDIPlusImage*>(m_selection[0])->SetScale(scale);
    Redraw();
}

// Texts are searched first because Redraw draws them over the images.
CMyBaseObject* CMenuEditPanel::ObjectAt(int x, int y) const
{
    for (INT_PTR n = 0; n < m_textObjects.GetSize(); ++n)
    {
        if (m_textObjects[n]->PtInObject(x, y)) return m_textObjects[n];
    }
    for (INT_PTR n = 0; n < m_imageObjects.GetSize(); ++n)
    {
        if (m_imageObjects[n]->PtInObject(x, y)) return m_imageObjects[n];
    }
    return nullptr;
}

void CMenuEditPanel::SelectAt(int x, int y)
{
    m_selection.RemoveAll();
    CMyBaseObject* hit = ObjectAt(x, y);
    if (hit != nullptr) m_selection.Add(hit);
}

void CMenuEditPanel::OnPaint()
{
    CPaintDC dc(this);
    m_canvas.Draw(&dc);
}

BOOL CMenuEditPanel::OnEraseBkgnd(CDC* pDC)
{
    m_canvas.Draw(pDC);
    // TRUE tells Windows that the background is done, so it is not filled with a brush first,
    // which would flicker.
    return TRUE;
}

void CMenuEditPanel::OnLButtonDown(UINT, CPoint point)
{
    // With the mouse captured, moves and the button release still arrive when the pointer leaves
    // the panel during a drag.
    SetCapture();
    SelectAt(point.x, point.y);
    if (m_selection.GetSize() == 1)
    {
        CMyBaseObject* selected = m_selection[0];
        if (selected->IsKindOf(RUNTIME_CLASS(CGDIText)))
        {
            m_nCursorKind = kNoCursor;
        }
        else if (selected->IsKindOf(RUNTIME_CLASS(CGDIPlusImage)))
        {
            const CGDIPlusImage* image = static_cast<CGDIPlusImage*>(selected);
            // Both values travel as whole percentages: an alpha of 0.75 and a size of 1.5 are sent
            // as 75 and 150.
            SendToParent(WM_OVERLAY_IMAGE_SELECTED, (WPARAM)(int)(image->m_fAlpha * 100),
                         (LPARAM)(int)(image->m_fImageSize * 100));
        }
    }
    // The first move of a drag is measured from this point.
    m_ptLast = point;
    Redraw();
    m_bDragging = TRUE;
}

void CMenuEditPanel::OnMouseMove(UINT, CPoint point)
{
    if (m_bDragging)
    {
        if (m_selection.GetSize() != 0)
        {
            CMyBaseObject* selected = m_selection[0];
            // Moves by the step since the last message, not since the button went down: from (100,
            // 50) to (110, 45) is Offset(10, -5). m_ptLast must then follow, or the same distance
            // would be added again.
            selected->Offset(point.x - m_ptLast.x, point.y - m_ptLast.y);
            m_ptLast = point;
            if (selected->IsKindOf(RUNTIME_CLASS(CGDIText)))
                static_cast<CGDIText*>(selected)->UpdateVerticalPos(m_rcClient.bottom);
        }
        Redraw();
        return;
    }
    CMyBaseObject* under = ObjectAt(point.x, point.y);
    if (under == nullptr)
        m_nCursorKind = kNoCursor;
    else
        m_nCursorKind = under->IsKindOf(RUNTIME_CLASS(CGDIText)) ? kTextCursor : kImageCursor;
}

void CMenuEditPanel::OnLButtonUp(UINT, CPoint)
{
    ::ReleaseCapture();
    // Ends the drag; from here on mouse moves choose the cursor again.
    m_bDragging = FALSE;
}

void CMenuEditPanel::OnLButtonDblClk(UINT, CPoint point)
{
    if (m_nState != kEditing) return;
    // Windows sends the double-click in place of a second button-down message, so the object is
    // selected here as well.
    SelectAt(point.x, point.y);
    if (m_selection.GetSize() == 0 || !m_selection[0]->IsKindOf(RUNTIME_CLASS(CGDIText))) return;
    SkinDisableDialogSkin();
    // Calling an empty std::function would throw, hence the test. The editor changes the object
    // directly, and the Redraw below shows the result.
    if (m_textEditor) m_textEditor(*static_cast<CGDIText*>(m_selection[0]));
    SetDefaultDialogSkin();
    Redraw();
}

BOOL CMenuEditPanel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Windows sends WM_SETCURSOR ahead of the mouse move, so the kind used here comes from the
    // previous move. Returning TRUE stops further processing that could replace the cursor.
    if (m_nCursorKind == kTextCursor)
    {
        ::SetCursor(m_hTextCursor);
        return TRUE;
    }
    if (m_nCursorKind == kImageCursor)
    {
        ::SetCursor(m_hImageCursor);
        return TRUE;
    }
    return CStatic::OnSetCursor(pWnd, nHitTest, message);
}
