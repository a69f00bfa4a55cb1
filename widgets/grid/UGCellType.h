/*
 * Declares the interface through which the grid draws cells and passes on input, with a default
 * for each step. Draw reaches border, text, background and bitmap through virtual calls, so a
 * derived type can replace one step and keep the rest. The input and notification handlers do
 * nothing until overridden, and those with a result return 0. SetControl ties a type to its
 * control; until then m_ctrl is null and the drawing code falls back to fixed defaults.
 */
#pragma once
// A cell type draws cells and answers their mouse and keyboard input. CUGCellType is also the
// default type (index 0): background, border, bitmap and aligned text, with left-aligned text
// running on into empty neighbours.
#include "UGCell.h"

class CUGCtrl;

// The 16-byte identifier of a cell type.
typedef const GUID* LPCUGID;

// Cell type style bits read by the default type.
enum
{
    // Any style bit, even this one, stops text overflow, because CanOverflow demands a style of 0.
    // GetBestSize reads this bit; DrawCellText does not.
    UGCT_NORMALSINGLELINE = 0x1,
    // Wins over the ellipsis bit when both are set.
    UGCT_NORMALMULTILINE = 0x2,
    UGCT_NORMALELLIPSIS = 0x4,
    UGCT_SHOWASLABEL = 0x8,
    // Changes the text colour in DrawCellText; it does not block input by itself.
    UGCT_DISABLED = 0x4000,
};

// Grows `rect` to the size `text` takes when `window` draws it with its own font (WM_GETFONT):
// DrawText with DT_CALCRECT and `format`.
void UGMeasureWindowText(CWnd* window, const CString& text, RECT* rect, UINT format);

class CUGCellType : public CObject
{
public:
    CUGCellType();
    ~CUGCellType() override {}

    // Returns the width used, margins included.
    virtual int DrawBitmap(CDC* dc, CBitmap* bitmap, RECT* rect, COLORREF backColor);
    // `inner` receives the area inside the border and may be the same object as `rect`.
    virtual void DrawBorder(CDC* dc, RECT* rect, RECT* inner, CUGCell* cell);
    virtual void DrawCellText(CDC* dc, RECT* rect, int offset, int col, long row, CUGCell* cell, int selected,
                              int current);
    virtual void DrawBackground(CDC* dc, RECT* rect, COLORREF backColor, long row, int col, CUGCell* cell, int current,
                                int selected);
    // A negative result is the distance back to the start of the text; `scratch` and `sourceCol`
    // are filled for the caller only in that case or on the way to it, so test the result first.
    virtual int GetTextOverflow(CDC* dc, int col, long row, int* sourceCol, CUGCell* scratch);
    virtual LPCTSTR GetName();
    virtual LPCUGID GetTypeId();
    virtual int AdjustEditRect(RECT* rect)
    {
        (void)rect;
        return 0;
    }
    virtual BOOL OnLClick(int col, long row, int down, RECT* rect, POINT* point)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        return 0;
    }
    virtual BOOL OnRClick(int col, long row, int down, RECT* rect, POINT* point)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        return 0;
    }
    virtual BOOL OnDblClick(int col, long row, RECT* rect, POINT* point)
    {
        (void)col;
        (void)row;
        (void)rect;
        (void)point;
        return 0;
    }
    // The key is passed by pointer, so an override can change it as well as read it.
    virtual BOOL OnKeyDown(int col, long row, UINT* key)
    {
        (void)col;
        (void)row;
        (void)key;
        return 0;
    }
    virtual BOOL OnKeyUp(int col, long row, UINT* key)
    {
        (void)col;
        (void)row;
        (void)key;
        return 0;
    }
    virtual BOOL OnChar(int col, long row, UINT* character)
    {
        (void)col;
        (void)row;
        (void)character;
        return 0;
    }
    virtual BOOL OnMouseMove(int col, long row, POINT* point, UINT flags)
    {
        (void)col;
        (void)row;
        (void)point;
        (void)flags;
        return 0;
    }
    virtual void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current);
    virtual BOOL DrawFocus(CDC* dc, RECT* rect, int col, long row)
    {
        (void)dc;
        (void)rect;
        (void)col;
        (void)row;
        return 0;
    }
    virtual void DrawForPrint(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current);
    virtual void DrawScaled(CDC* dc, RECT* rect, int col, long row, CUGCell* cell);
    virtual void OnSetFocus(int col, long row, CUGCell* cell)
    {
        (void)col;
        (void)row;
        (void)cell;
    }
    virtual void OnKillFocus(int col, long row, CUGCell* cell)
    {
        (void)col;
        (void)row;
        (void)cell;
    }
    // The size arrives by pointer here and in the three handlers below, which lets an override
    // adjust it.
    virtual void OnColumnSized(int col, long row, int* width)
    {
        (void)col;
        (void)row;
        (void)width;
    }
    virtual void OnColumnSizing(int col, long row, int* width)
    {
        (void)col;
        (void)row;
        (void)width;
    }
    virtual void OnRowSized(int col, long row, int* height)
    {
        (void)col;
        (void)row;
        (void)height;
    }
    virtual void OnRowSizing(int col, long row, int* height)
    {
        (void)col;
        (void)row;
        (void)height;
    }
    // On entry `size` must hold the row height, which scales a bitmap; on return it holds the
    // space needed.
    virtual void GetBestSize(CDC* dc, CSize* size, CUGCell* cell);
    virtual void OnViewMoved(int col, long row, CUGCell* cell)
    {
        (void)col;
        (void)row;
        (void)cell;
    }
    virtual int OnSysColorChange() { return 0; }
    virtual int OnPostedMessage(LPARAM param)
    {
        (void)param;
        return 0;
    }
    // The parameter may carry a pointer (the drop list passes its item list and texts).
    virtual int NotifyControl(int typeIndex, int col, long row, long eventCode, LONG_PTR param);

    int CanOverflow(CUGCell* cell);
    int DrawThemedText(HDC dc, int x, int y, RECT* rect, LPCTSTR text, int length, DWORD format, long code, int state);

    // Set by the control at registration.
    void SetControl(CUGCtrl* ctrl, int index)
    {
        // The control is not owned, just referred to, so it has to outlive the use of this type.
        m_ctrl = ctrl;
        m_ID = index;
    }
    CUGCtrl* GetControl() const { return m_ctrl; }
    int GetID() const { return m_ID; }
    BOOL GetEditPermission() const { return m_canEdit; }
    void SetUseThemes(BOOL use) { m_useThemes = use; }
    void SetFixedThemeChoice(BOOL fixed) { m_fixedThemeChoice = fixed; }

    // While set, Draw leaves m_useThemes alone instead of copying each cell's choice.
    BYTE m_fixedThemeChoice = 0;
    // Stored in a byte although the setter takes a BOOL: pass 0 or 1, since higher bits are
    // dropped.
    BYTE m_useThemes = 1;
    int m_canEdit = 1;
    BOOL m_drawLabelText = 0;
    // The final answer of CanOverflow once a cell has passed its tests; 0 turns overflow off for
    // the whole type.
    int m_canOverlap = 1;
    // Ratio of drawn size to screen size, left over from the latest print, scaled or overflow
    // call.
    double m_scale = 1.0;

protected:
    static bool IsPrinter(CDC* dc);
    CUGCtrl* m_ctrl = nullptr;
    int m_ID = 0;
};
