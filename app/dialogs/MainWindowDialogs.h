#pragma once
// The windows the main window opens that are built with other parts of the program: each is
// opened through one call here, so a dialog plugs in where it is built and a test can watch the
// calls. An empty call means the dialog is not part of this build; the main window then does
// nothing for that command.
#include <afxwin.h>
#include <afxtempl.h>
#include <functional>

class CEncoderProxyPool;
class CMovieEditorDlg;
struct struCSourceInfo;
typedef CTypedPtrArray<CPtrArray, struCSourceInfo*> CSourceInfoArray;

// What the profile customisation dialog gets and, on OK, gives back.
struct struCCustomizeRequest
{
    int bDvd9 = 0;                 // disc type: 1 dual-layer
    double dEstimatedSizeMB = 0.0; // ticked sources with the current profile
    int bBurnToDvd = 0;
    CString strDvdFolder;
    CString strBurnLabel;
    int nBurnEngine = 0;
    int nWriterIndex = 0;
    CWnd* pParent = NULL;                    // the dialog's owner
    const CSourceInfoArray* pSources = NULL; // the sources the dialog's size estimate counts
};

struct MainWindowDialogs
{
    std::function<void()> showAbout;
    std::function<void()> showGeneralSettings;
    std::function<void(const CString& startFolder, CWnd* parent)> showPlayerManager;
    std::function<void(int burnEngine, int writerIndex)> showBurnDvdFolder;
    // Returns the dialog's result (IDOK or IDCANCEL); on IDOK the request holds the new values.
    std::function<INT_PTR(struCCustomizeRequest& request)> showCustomize;
    std::function<INT_PTR(struCSourceInfo* source)> showMediaInfo;
    // Runs the movie editor on a source modally; the editor's pointer is stored in *ppEditor while
    // it runs (the main window routes encoder replies to its pool) and set back to NULL after.
    std::function<INT_PTR(struCSourceInfo* source, CWnd* parent, CMovieEditorDlg** ppEditor)> runMovieEditor;
    // The movie editor's encoder pool when its window is valid and it is not closing, else NULL.
    std::function<CEncoderProxyPool*(CMovieEditorDlg* editor)> editorReplyPool;
    // The notice that the Windows Media runtime is missing.
    std::function<void()> showWmfNotice;
    // Opens an HTML Help topic ("<file>::<topic>", ANSI code page). Set to HTML Help by default.
    std::function<void(const CStringA& topic)> openHelp;
};

MainWindowDialogs& GetMainWindowDialogs();

// HTML Help's display of a topic ("<file>::<topic>"), the default of `openHelp`. A help file that
// is missing or that HTML Help cannot open is named in a message box.
void OpenHtmlHelp(const CStringA& topic);
