#pragma once
// The in-place editor of the shortcut bar's header texts and of its lists' item labels. Its owner
// keeps one and creates its window once; each edit re-creates the window from an edit-info record.
// While editing it holds the mouse capture: Enter, Escape, a click outside or the loss of the focus
// end the edit, and the parent hears with SHBEN_FINISHEDIT whether the text is to be kept.
#include <afxwin.h>

#define SHBEIF_TEXT 0x001
#define SHBEIF_RECT 0x002
#define SHBEIF_BOUNDRECT 0x004
#define SHBEIF_STYLE 0x008
#define SHBEIF_ENLARGE 0x010
#define SHBEIF_SELRANGE 0x020
#define SHBEIF_FONT 0x040
#define SHBEIF_MINRECT 0x080
#define SHBEIF_CLRTEXT 0x100
#define SHBEIF_CLRBACK 0x200

#define SHBEN_FINISHEDIT 0x80CF

// The control id the owners give their editor.
#define SHB_IDCEDIT 0xFFFF

typedef struct _tagSHB_EDITINFO
{
    LPCTSTR pszText;
    RECT rect;      // parent client coordinates
    RECT rectBound; // where the edit may grow
    DWORD dwStyle;
    BOOL bEnlarge;
    int nSelStart;
    int nSelEnd;
    CFont* pFont;
    RECT rectMin;
    COLORREF clrText;
    COLORREF clrBack;
    UINT nMask;
} SHB_EDITINFO, *LPSHB_EDITINFO;

typedef struct _tagNMSHBEDIT
{
    NMHDR hdr;
    BOOL bSave;
} NMSHBEDIT, *LPNMSHBEDIT;

class COXSHBEdit : public CEdit
{
    DECLARE_DYNAMIC(COXSHBEdit)
public:
    COXSHBEdit();
    ~COXSHBEdit() override;

    virtual BOOL StartEdit(const SHB_EDITINFO* pInfo);
    virtual void FinishEdit(BOOL bSave);

    BOOL IsValidEditInfo(const SHB_EDITINFO* pInfo) const;
    BOOL IsEditing() const { return m_bIsEditing; }
    const SHB_EDITINFO* GetEditInfo() const { return m_pEditInfo; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A mouse message outside the client area goes to the window under the point; TRUE when the
    // message is done with (button messages), FALSE when normal processing follows.
    BOOL ForwardMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnUpdate();
    DECLARE_MESSAGE_MAP()

    SHB_EDITINFO* m_pEditInfo;
    CFont m_font;
    CBrush m_brush;
    BOOL m_bIsEditing;
};
