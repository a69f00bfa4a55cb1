#pragma once
// COXBaseSubclassedComboBox: a combo box that subclasses its own drop-down list and edit windows
// with objects of the given classes. The windows are taken over at their first colour request
// (WM_CTLCOLORLISTBOX, WM_CTLCOLOREDIT), which each sends before it first paints.
#include <afxwin.h>

template <class PARENTCOMBO, class PARENTLISTBOX, class PARENTEDIT> class COXBaseSubclassedComboBox : public PARENTCOMBO
{
public:
    COXBaseSubclassedComboBox() : m_bListBoxSubclassed(FALSE), m_bEditSubclassed(FALSE), m_bCreating(FALSE) {}

    using CWnd::CreateEx;
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL) override
    {
        // PreSubclassWindow runs inside creation too; a created combo initialises on WM_CREATE.
        m_bCreating = TRUE;
        const BOOL bResult = PARENTCOMBO::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth,
                                                   nHeight, hWndParent, nIDorHMenu, lpParam);
        m_bCreating = FALSE;
        return bResult;
    }

    // Added virtual operations, in slot order.
    virtual PARENTEDIT* GetEditCtrl() { return &m_edit; }
    virtual PARENTLISTBOX* GetListBoxCtrl() { return &m_listBox; }
    virtual BOOL SubclassEditCtrl(CWnd* pWnd) { return m_edit.SubclassWindow(pWnd->GetSafeHwnd()); }
    virtual BOOL IsEditSubclassed() const { return m_bEditSubclassed; }
    virtual BOOL SubclassListBoxCtrl(CWnd* pWnd) { return m_listBox.SubclassWindow(pWnd->GetSafeHwnd()); }
    virtual BOOL IsListBoxSubclassed() const { return m_bListBoxSubclassed; }
    virtual BOOL InitializeComboBox() { return TRUE; }

protected:
    void PreSubclassWindow() override
    {
        if (!m_bCreating) InitializeComboBox();
        PARENTCOMBO::PreSubclassWindow();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
            case WM_CREATE:
            {
                const LRESULT lResult = PARENTCOMBO::WindowProc(message, wParam, lParam);
                if (lResult == -1) return lResult;
                return InitializeComboBox() ? lResult : 0;
            }
            case WM_CTLCOLOREDIT:
            {
                const LRESULT lResult = PARENTCOMBO::WindowProc(message, wParam, lParam);
                HWND hWndEdit = reinterpret_cast<HWND>(lParam);
                // Only the combo's own edit child is taken over.
                if (!m_bEditSubclassed && hWndEdit != NULL && ::GetParent(hWndEdit) == this->m_hWnd)
                {
                    m_bEditSubclassed = TRUE;
                    SubclassEditCtrl(CWnd::FromHandle(hWndEdit));
                }
                return lResult;
            }
            case WM_CTLCOLORLISTBOX:
            {
                const LRESULT lResult = PARENTCOMBO::WindowProc(message, wParam, lParam);
                HWND hWndList = reinterpret_cast<HWND>(lParam);
                if (!m_bListBoxSubclassed && hWndList != NULL && hWndList != m_listBox.m_hWnd)
                {
                    m_bListBoxSubclassed = TRUE;
                    SubclassListBoxCtrl(CWnd::FromHandle(hWndList));
                }
                return lResult;
            }
            default: return PARENTCOMBO::WindowProc(message, wParam, lParam);
        }
    }

    PARENTLISTBOX m_listBox;
    PARENTEDIT m_edit;
    BOOL m_bListBoxSubclassed;
    BOOL m_bEditSubclassed;
    BOOL m_bCreating;
};
