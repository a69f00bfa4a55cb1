#pragma once
// The cell types that every grid registers after the default type: drop list (1), check box (2)
// and side arrows (3). Their names and identifiers are fixed; their input and drawing extend the
// default type.
#include "UGCellType.h"

class CUGLstBox;

// Events the cell types raise through NotifyControl.
enum
{
    UGCT_CHECKBOXSET = 53,         // check box value set; parameter the new value
    UGCT_DROPLISTSTART = 100,      // drop list about to open; parameter a CStringList* of the items
    UGCT_DROPLISTSELECT = 101,     // chosen text about to be written; parameter a CString*
    UGCT_DROPLISTSELECTEX = 102,   // item chosen; parameter its index
    UGCT_DROPLISTPOSTSELECT = 103, // chosen text written; parameter a CString*
    UGCT_ELLIPSISBUTTONCLICK = 100,
};

// Cell type style bits of the check box.
enum
{
    UGCT_CHECKBOX3DRECESS = 0x100,
    UGCT_CHECKBOX3DRAISED = 0x200,
    UGCT_CHECKBOXROUND = 0x400,
    UGCT_CHECKBOXUSEALIGN = 0x800,
    UGCT_CHECKBOXCHECKMARK = 0x1000,
    UGCT_CHECKBOX3STATE = 0x2000,
    UGCT_CHECKBOXDISABLED = 0x4000,
};

// Style bit of the drop list and the ellipsis: the button only on the current cell.
enum
{
    UGCT_DROPLISTHIDEBUTTON = 0x200,
};

class CUGDropListType : public CUGCellType
{
public:
    CUGDropListType();
    ~CUGDropListType() override;
    CUGDropListType(const CUGDropListType&) = delete;
    CUGDropListType& operator=(const CUGDropListType&) = delete;

    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
    int AdjustEditRect(RECT* rect) override;
    BOOL OnLClick(int col, long row, int down, RECT* rect, POINT* point) override;
    BOOL OnDblClick(int col, long row, RECT* rect, POINT* point) override;
    BOOL OnKeyDown(int col, long row, UINT* key) override;
    BOOL OnChar(int col, long row, UINT* character) override;
    BOOL OnMouseMove(int col, long row, POINT* point, UINT flags) override;
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
    void OnKillFocus(int col, long row, CUGCell* cell) override;
    void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

    // Opens the list under the current cell: 0 when it opened or the cell is read-only, 1 when a
    // list is active already or event 100 kept it closed.
    int StartDropList();

    CUGLstBox* GetListBox() const { return m_listBox; }
    int GetDropCol() const { return m_dropCol; }
    long GetDropRow() const { return m_dropRow; }

protected:
    int m_buttonWidth;
    int m_pressed = 0;
    RECT m_buttonRect = {0, 0, 0, 0};
    int m_dropCol = -1;
    long m_dropRow = -1;
    CPen m_facePen;
    CBrush m_faceBrush;
    CUGLstBox* m_listBox = nullptr;

private:
    void DestroyList();
};

class CUGCheckBoxType : public CUGCellType
{
public:
    CUGCheckBoxType();
    ~CUGCheckBoxType() override;
    CUGCheckBoxType(const CUGCheckBoxType&) = delete;
    CUGCheckBoxType& operator=(const CUGCheckBoxType&) = delete;

    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
    BOOL OnLClick(int col, long row, int down, RECT* rect, POINT* point) override;
    BOOL OnDblClick(int col, long row, RECT* rect, POINT* point) override;
    BOOL OnChar(int col, long row, UINT* character) override;
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
    void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

    // Places a box of `size` in `rect` (replaced by the box) by the alignment and style.
    void GetBoxRect(RECT* rect, short alignment, long style, int offset, int size);

protected:
    CPen m_darkPen;
    CPen m_lightPen;
    CPen m_facePen;
    HBRUSH m_patternBrush = nullptr;
    CUGCell m_cell;

private:
    // The next value of the cell in the scratch cell: 0, 1 (and 2 with three states).
    int NextValue();
};

// Style bits of the side arrows.
enum
{
    UGCT_ARROWRIGHT = 0x10,
    UGCT_ARROWLEFT = 0x20,
    UGCT_ARROWDRIGHT = 0x40,
    UGCT_ARROWDLEFT = 0x80,
};

class CUGArrowType : public CUGCellType
{
public:
    CUGArrowType();
    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
    void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;
};
