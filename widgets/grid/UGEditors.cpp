#include "UGEditors.h"
#include "UGCtrl.h"

BOOL CUGEdit::CreateEditor(CWnd* parent)
{
    return Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL, CRect(0, 0, 0, 0), parent, UG_EDIT_ID);
}

BOOL CUGMaskedEdit::CreateEditor(CWnd* parent)
{
    return Create(WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), parent, UG_MASKEDIT_ID);
}
