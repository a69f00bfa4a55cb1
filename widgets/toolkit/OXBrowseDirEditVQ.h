#pragma once
// COXBrowseDirEditVQ: the output-folder edit. Its "..." button opens the system folder browser;
// the user cannot type, paste or otherwise edit the text; only the Delete key (and Shift+Delete,
// a cut) reaches the formatted edit.
#include <shlobj.h>
#include "widgets/toolkit/OXDropEdit.h"

// Posted to the parent after the user picked a folder.
#define WM_OUTPUT_FOLDER_CHANGED 0x8090

template <class Base> class COXBaseBrowseDirEditVQ : public COXBaseBrowseDirEdit<Base>
{
public:
    explicit COXBaseBrowseDirEditVQ(UINT nCaptionId = 0) : COXBaseBrowseDirEdit<Base>(nCaptionId) {}
    virtual ~COXBaseBrowseDirEditVQ() {}
};

class COXBrowseDirEditVQ : public COXBaseBrowseDirEditVQ<COXEdit>
{
public:
    explicit COXBrowseDirEditVQ(UINT nCaptionId = 26582) : COXBaseBrowseDirEditVQ<COXEdit>(nCaptionId) {}
    virtual ~COXBrowseDirEditVQ() {}

    virtual void OnDropButton() override;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Shows the folder browser; a test replaces it to pick without a modal window.
    virtual LPITEMIDLIST BrowseForFolder(LPBROWSEINFO lpbi);

private:
    BOOL m_bInDeleteKey = FALSE; // a WM_KEYDOWN of VK_DELETE is being handled
};
