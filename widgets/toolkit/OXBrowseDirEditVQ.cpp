#include "widgets/toolkit/OXBrowseDirEditVQ.h"
#include <afxwindowholds.h>
#include "core/Language.h"

LRESULT COXBrowseDirEditVQ::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_CHAR:
        case WM_RBUTTONDOWN:
            return 0; // no typing, no context menu
        // Everything else that would change the text is refused too: paste (Shift+Insert), cut and
        // clear by message, undo, text from an input method, and the native context menu (a right
        // button release, Shift+F10 or the menu key would still open it). The Delete key, with or
        // without Shift, is the one edit left to the user: it reaches the formatted edit.
        case WM_UNICHAR:
        case WM_IME_CHAR:
        case WM_IME_COMPOSITION:
        case WM_CONTEXTMENU: return 0;
        case WM_KEYDOWN:
            if (wParam == VK_INSERT && (::GetKeyState(VK_SHIFT) < 0)) return 0;
            if (wParam == VK_DELETE)
            {
                // The native control may turn Shift+Delete into WM_CUT: that one is the key's own.
                const BOOL bWasInDelete = m_bInDeleteKey;
                m_bInDeleteKey = TRUE;
                LRESULT result = COXBaseBrowseDirEditVQ<COXEdit>::WindowProc(message, wParam, lParam);
                m_bInDeleteKey = bWasInDelete;
                return result;
            }
            break;
        case WM_CUT:
            if (m_bInDeleteKey) break;
            return 0;
        case WM_PASTE:
        case WM_CLEAR:
        case WM_UNDO:
        case EM_UNDO: return 0;
        default: break;
    }
    return COXBaseBrowseDirEditVQ<COXEdit>::WindowProc(message, wParam, lParam);
}

LPITEMIDLIST COXBrowseDirEditVQ::BrowseForFolder(LPBROWSEINFO lpbi) { return ::SHBrowseForFolder(lpbi); }

void COXBrowseDirEditVQ::OnDropButton()
{
    // The display-name buffer only receives the chosen folder's name; the current path is
    // copied in truncated, never past the buffer.
    TCHAR szPath[MAX_PATH + 1] = {};
    lstrcpyn(szPath, GetPath(), MAX_PATH);

    IMalloc* pMalloc = NULL;
    if (SUCCEEDED(::SHGetMalloc(&pMalloc)) && pMalloc != NULL)
    {
        const CString title = GetLangSectionString(_T("MainDialog"), 7016, _T("Select output folder"));
        BROWSEINFO bi = {};
        bi.hwndOwner = m_hWnd;
        bi.pidlRoot = NULL;
        bi.pszDisplayName = szPath;
        bi.lpszTitle = title;
        bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_NEWDIALOGSTYLE;
        // The browser is a box like the program's own: it holds the window it stands over.
        CWindowBoxHold hold(::GetAncestor(m_hWnd, GA_ROOT));
        LPITEMIDLIST pidl = BrowseForFolder(&bi);
        hold.Release();
        if (pidl != NULL)
        {
            TCHAR szChosen[MAX_PATH + 1] = {};
            if (::SHGetPathFromIDList(pidl, szChosen))
            {
                CString path(szChosen); // room for the backslash whatever the length
                if (path.IsEmpty() || path[path.GetLength() - 1] != _T('\\')) path += _T('\\');
                SetPath(path);
                CWnd* pParent = GetParent();
                if (pParent != NULL) pParent->PostMessage(WM_OUTPUT_FOLDER_CHANGED, 0, 0);
                Invalidate(TRUE);
            }
            pMalloc->Free(pidl);
        }
        pMalloc->Release();
    }
    SetFocus();
}
