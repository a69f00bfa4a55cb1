/*
 * Defines the virtual calls that a cell store overrides to serve a grid, each with a default body,
 * so that a derived class implements just what it supports. Calls that read, change, search or
 * sort data fail by default, while the yes-or-no hooks for moving and editing answer 1. The row
 * and column change notices do nothing. The object also keeps a plain pointer to its control, null
 * until SetControl is called.
 */
#pragma once
// The interface through which the grid reads and writes cells. Every operation answers -1 (the
// interface's default) until a data source overrides it; 0 means success.
#include "UGCell.h"

class CUGCtrl;

class CUGDataSource : public CObject
{
public:
    CUGDataSource() = default;
    virtual ~CUGDataSource() {}

    virtual long GetRowCount() { return -1; }

    virtual int AppendRow() { return -1; }
    virtual int InsertRow(long row)
    {
        (void)row;
        return -1;
    }
    virtual int AppendCol() { return -1; }
    virtual int InsertCol(int col)
    {
        (void)col;
        return -1;
    }
    virtual int DeleteRow(long row)
    {
        (void)row;
        return -1;
    }
    virtual int DeleteCol(int col)
    {
        (void)col;
        return -1;
    }
    virtual int DeleteCell(int col, long row)
    {
        (void)col;
        (void)row;
        return -1;
    }
    virtual int Empty() { return -1; }

    virtual int GetCell(int col, long row, CUGCell* cell)
    {
        (void)col;
        (void)row;
        (void)cell;
        return -1;
    }
    virtual int SetCell(int col, long row, CUGCell* cell)
    {
        (void)col;
        (void)row;
        (void)cell;
        return -1;
    }

    // The flags are long here but int in FindNext. An override has to match each signature, or it
    // becomes a separate function and the default keeps answering -1.
    virtual int FindFirst(CString* text, int* col, long* row, long flags)
    {
        (void)text;
        (void)col;
        (void)row;
        (void)flags;
        return -1;
    }
    virtual int FindNext(CString* text, int* col, long* row, int flags)
    {
        (void)text;
        (void)col;
        (void)row;
        (void)flags;
        return -1;
    }
    virtual int SortByColumns(int* cols, int count, int flags)
    {
        (void)cols;
        (void)count;
        (void)flags;
        return -1;
    }
    virtual int SortByColumn(int col, int flags)
    {
        (void)col;
        (void)flags;
        return -1;
    }

    virtual int QueryMoreRows(long rowCount, long rowsPastEnd, long* rowsAdded)
    {
        (void)rowCount;
        (void)rowsPastEnd;
        (void)rowsAdded;
        return -1;
    }
    virtual void OnRowChanged(long oldRow, long newRow)
    {
        (void)oldRow;
        (void)newRow;
    }
    virtual void OnColChanged(int oldCol, int newCol)
    {
        (void)oldCol;
        (void)newCol;
    }
    virtual int OnCanMove(int oldCol, long oldRow, int newCol, long newRow)
    {
        (void)oldCol;
        (void)oldRow;
        (void)newCol;
        (void)newRow;
        return 1;
    }

    virtual int OnCanStartEdit(int col, long row, CWnd** editor)
    {
        (void)col;
        (void)row;
        (void)editor;
        return 1;
    }
    // The editors call this for typed characters and for Delete, which arrives as 0x7F. A result
    // of 0 drops the key before the control is asked; a typed character may be replaced through
    // the pointer.
    virtual int OnEditKey(int col, long row, CWnd* editor, UINT* key)
    {
        (void)col;
        (void)row;
        (void)editor;
        (void)key;
        return 1;
    }
    virtual int OnEditDone(int col, long row, CWnd* editor, CString* text, BOOL cancelled)
    {
        (void)col;
        (void)row;
        (void)editor;
        (void)text;
        (void)cancelled;
        return 1;
    }
    virtual int OnCanEditNext(int oldCol, long oldRow, int* newCol, long* newRow)
    {
        (void)oldCol;
        (void)oldRow;
        (void)newCol;
        (void)newRow;
        return 1;
    }

    virtual int GetPrevNonBlankCol(int* col, long row)
    {
        (void)col;
        (void)row;
        return -1;
    }

    // Stores the pointer without taking ownership: the destructor leaves the control alone, so the
    // control has to outlive its use here.
    void SetControl(CUGCtrl* ctrl) { m_ctrl = ctrl; }
    CUGCtrl* GetControl() const { return m_ctrl; }

protected:
    CUGCtrl* m_ctrl = nullptr;
};
