#pragma once
// The surface on which the user places a source's overlays: the still frame, the red crop frame,
// every image and text overlay as an object, and a dashed frame around the selected one. Every
// change to an object is written into its record in the editor's lists at once, so the panel
// itself holds nothing that must be saved. It tells its parent (the movie editor) about a selected
// image (WM_OVERLAY_IMAGE_SELECTED) and about the frame's size (WM_OVERLAY_CANVAS_SIZE).
#include <afxwin.h>
#include <afxtempl.h>
#include <functional>
#include <memory>
#include "Carvan.h"
#include "CommonImageData.h"
#include "CommonTextData.h"
#include "GDIPlusImage.h"
#include "GDIText.h"

// The picture shown when a still frame cannot be loaded, relative to the program folder.
#define MENU_EDIT_PANEL_FALLBACK_IMAGE _T("template\\81Soccer\\basic_bk.jpg")
#define IDC_OVERLAY_TEXT_CURSOR 212
#define IDC_OVERLAY_IMAGE_CURSOR 133

class CMenuEditPanel : public CStatic
{
public:
    enum CursorKind
    {
        kNoCursor = 0,
        kTextCursor = 1,
        kImageCursor = 2
    };
    enum SessionState
    {
        kEditing = 0,
        kNotEditing = 2
    };

    CMenuEditPanel();
    ~CMenuEditPanel() override;

    // Takes the client rectangle and makes the canvas at that size (once).
    void Initialise();
    // Loads the frame and builds one object per record; the crop frame is in panel pixels.
    void LoadEditSession(const CString& framePath, CCommonTextDataList* pTextList, CCommonImageDataList* pImageList,
                         int cropX, int cropY, int cropWidth, int cropHeight);
    void EndEditSession() { m_nState = kNotEditing; }
    void ClearObjects();
    void AddText();
    void AddImage(const CString& imagePath);
    void DeleteSelected();
    void SetSelectedTransparency(float alpha);
    void SetSelectedScale(float scale);
    void Redraw();
    // Loads the still frame (or the fallback picture) stretched to the panel, and sets the zoom
    // factors from the frame's own size.
    void LoadBackground(const CString& path);
    // Selects the first text under the point, else the first image under it, else nothing.
    void SelectAt(int x, int y);

    // Runs the text editor on a text object (the movie editor sets it); the double-click comes here
    // with dialog skinning switched off.
    void SetTextEditor(std::function<void(CGDIText&)> editor) { m_textEditor = std::move(editor); }

    CCarvan m_canvas;
    CRect m_rcClient;
    std::unique_ptr<CGDIPlusImage> m_pBackground;
    CString m_strBackgroundPath;
    CArray<CGDIPlusImage*, CGDIPlusImage*> m_imageObjects; // owned, one per image record
    CArray<CGDIText*, CGDIText*> m_textObjects;            // owned, one per text record
    CArray<CMyBaseObject*, CMyBaseObject*> m_selection;    // at most one, into the two arrays
    CCommonTextDataList* m_pTextList;
    CCommonImageDataList* m_pImageList;
    CRect m_rcCropFrame; // left, top, width and height in the rectangle's four fields
    CPoint m_ptLast;
    BOOL m_bDragging;
    int m_nCursorKind;
    HCURSOR m_hTextCursor;
    HCURSOR m_hImageCursor;
    int m_nState;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

    // The object under a point: the first text, else the first image, else none.
    CMyBaseObject* ObjectAt(int x, int y) const;
    void SendToParent(UINT message, WPARAM wParam, LPARAM lParam);
    CSize PanelSize();

    std::function<void(CGDIText&)> m_textEditor;
};
