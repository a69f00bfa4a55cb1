// The start-up benchmark's floor: the main window's dialog template, taken from Reelmill.exe beside
// this program, run as a plain modal dialog of the MFC layer with the program's manifest (so with
// the same common controls). Its controls are made, shown and painted as the program's are, with
// none of the program's own work: no grid, no subclassing, no looks, no pictures, no settings.
// The caption becomes "Main Window Template" before the window shows.
#include <afxwin.h>
#include <commctrl.h>
#include "core/Utilities.h"
#include "resources/resource.h"

namespace
{
class CTemplateDialog : public CDialog
{
public:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetWindowText(L"Main Window Template");
        return TRUE;
    }
};

HMODULE LoadProgramResources()
{
    const CString program = GetAppFolder() + _T("Reelmill.exe");
    return ::LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}
} // namespace

class CTemplateApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        HMODULE program = LoadProgramResources();
        if (program == nullptr) return FALSE;
        HRSRC found = ::FindResourceW(program, MAKEINTRESOURCEW(IDD_REELMILL_DIALOG), RT_DIALOG);
        HGLOBAL loaded = found != nullptr ? ::LoadResource(program, found) : nullptr;
        const void* dialogTemplate = loaded != nullptr ? ::LockResource(loaded) : nullptr;
        if (dialogTemplate != nullptr)
        {
            ::InitCommonControls();
            CTemplateDialog dialog;
            dialog.InitModalIndirect(static_cast<LPCDLGTEMPLATE>(dialogTemplate));
            m_pMainWnd = &dialog;
            dialog.DoModal();
            m_pMainWnd = NULL;
        }
        ::FreeLibrary(program);
        return FALSE;
    }
};

CTemplateApp theTemplateApp;
