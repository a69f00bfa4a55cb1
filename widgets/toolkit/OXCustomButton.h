#pragma once
// A custom button of the cool toolbar: an object that owns a child window (a combo box, an edit)
// which the bar places over a separator. The bar calls these operations in this order of the
// object's virtual table; the catalogue of registered custom buttons is process-wide.
#include <afxwin.h>
#include "widgets/toolkit/OXGlobals.h"

class CArchive;
class COXCoolToolBar;

class COXCustomButton
{
public:
    virtual ~COXCustomButton() {}
    // The window, or NULL before Create.
    virtual CWnd* GetButtonWnd() = 0;
    // Creates the window as a child of the bar with the control id nID.
    virtual BOOL Create(UINT nID, COXCoolToolBar* pParentBar, DWORD dwStyle, DWORD dwExStyle, LPCTSTR lpszClassName,
                        LPCTSTR lpszWindowName) = 0;
    // A new object with its own window for another bar; NULL when the button cannot be shared.
    virtual COXCustomButton* CloneForBar(COXCoolToolBar* pParentBar) = 0;
    // The bar that shows the window.
    virtual COXCoolToolBar* GetParentBar() { return NULL; }
    // Called when the window has been placed over its separator.
    virtual void OnUpdate() {}
    // Called when the bar deletes the button.
    virtual void OnRemove() {}
    virtual BOOL IsCustomizeMode() const { return m_bCustomizeMode; }
    virtual void SetCustomizeMode(BOOL bCustomizeMode) { m_bCustomizeMode = bCustomizeMode; }
    // Non-zero when the object must not be reused once its button is gone.
    virtual BOOL IsTemporary() const { return FALSE; }
    virtual BOOL IsVisible() { return GetButtonWnd() != NULL && GetButtonWnd()->IsWindowVisible(); }
    // The object's own state in the saved settings: what SaveState writes LoadState reads.
    virtual void SaveState(CArchive& ar) { (void)ar; }
    virtual void LoadState(CArchive& ar) { (void)ar; }

protected:
    BOOL m_bCustomizeMode = FALSE;
};

// Registers a custom button in the catalogue (id = descriptor.m_nID); its position in the list of
// registered ids, which InsertCustomButton takes. A second registration of an id replaces the
// descriptor and keeps the position. -1 for an id that is not positive or an object that is NULL.
int OXRegisterCustomButton(const _tagOXCUSTOMBUTTONDESCRIPTOR& descriptor);
// Position of a registered id, -1 when it is not registered.
int OXFindRegisteredCustomButton(int nID);
