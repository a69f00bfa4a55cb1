// The comparison program of the start-up benchmark: an application object of the MFC layer that
// runs one empty modal dialog (caption "Bare Dialog") from a template in memory.
#include <afxwin.h>
#include <vector>

namespace
{
std::vector<WORD> MakeTemplate()
{
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
    header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_CENTER | DS_MODALFRAME;
    header->cx = 300;
    header->cy = 200;
    words.push_back(0); // no menu
    words.push_back(0); // standard class
    for (const wchar_t* c = L"Bare Dialog"; *c; ++c) words.push_back(*c);
    words.push_back(0);
    return words;
}
} // namespace

class CBareApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        std::vector<WORD> dialogTemplate = MakeTemplate();
        CDialog dialog;
        dialog.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATE>(dialogTemplate.data()));
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = NULL;
        return FALSE;
    }
};

CBareApp theBareApp;
