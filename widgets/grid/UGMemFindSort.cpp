// Searching and sorting the in-memory data source.
#include "UGMem.h"
#include "UGCtrl.h"
#include <climits>
#include <cwctype>
#include <vector>

namespace
{
// Converts character by character, so the length stays the same and the result follows the C
// locale.
CString Upper(const CString& text)
{
    CString out = text;
    for (int i = 0; i < out.GetLength(); ++i) out.SetAt(i, (wchar_t)std::towupper(out[i]));
    return out;
}

// With flag 0x2 the search text must already be in upper case, since just the cell's text is
// converted here. A whole-text comparison never accepts a blank cell.
bool Matches(const CString& search, LPCTSTR cellText, int flags)
{
    const CString text = cellText ? cellText : L"";
    const bool part = (flags & 0x1) != 0;
    const bool anyCase = (flags & 0x2) != 0;
    if (anyCase && part) return Upper(text).Find(search) >= 0;
    if (anyCase) return !text.IsEmpty() && Upper(text) == search;
    if (part) return text.Find(search) >= 0;
    return !text.IsEmpty() && text == search;
}
} // namespace

// Places the start one step outside the grid, because FindNext steps before it tests. Across and
// forwards, (-1, 0) steps to (0, 0). Across and backwards it wraps to the last column of the last
// row. Without 0x8 the caller's *col is kept and is the one column searched.
int CUGMem::FindFirst(CString* text, int* col, long* row, long flags)
{
    if (flags & 0x8)
    {
        *col = -1;
        *row = 0;
    }
    else
    {
        *row = -1;
    }
    return FindNext(text, col, row, (int)flags);
}

// Scans circularly from the cell after the given one, writing *col and *row just on a match, so a
// failed search leaves the caller's position intact.
int CUGMem::FindNext(CString* text, int* col, long* row, int flags)
{
    if (!m_ctrl || !text || !col || !row) return 1;
    const long L = m_ctrl->GetRowCount() - 1;
    const int C = m_ctrl->GetColumnCount() - 1;
    if (L < 0 || C < 0) return 1;
    // Converted once here so that Matches need not repeat it for every cell.
    const CString search = (flags & 0x2) ? Upper(*text) : *text;
    const bool across = (flags & 0x8) != 0;
    const bool backwards = (flags & 0x4) != 0;
    int c = *col;
    long r = *row;

    // One step in the search direction; answers whether it went on to another row.
    auto step = [&]() -> bool
    {
        // Across, the row changes once the column leaves 0 to C. With C at 3, a forward step from
        // column 3 goes to column 0 of the next row.
        if (across)
        {
            c += backwards ? -1 : 1;
            if (c >= 0 && c <= C) return false;
            c = backwards ? C : 0;
        }
        r += backwards ? -1 : 1;
        if (r > L) r = 0;
        if (r < 0) r = L;
        return true;
    };
    // Leaves a row that is not stored as a whole, instead of stepping through its columns one by
    // one.
    auto nextRow = [&]()
    {
        if (across) c = backwards ? C : 0;
        r += backwards ? -1 : 1;
        if (r > L) r = 0;
        if (r < 0) r = L;
    };

    // Moving first keeps a repeated call from reporting the previous hit again at once.
    step();
    long rowSteps = 0;
    // Allows one full circle plus the starting row again, since an across search may begin in
    // mid-row. With L at 2 and a start in row 1, rows 1, 2, 0 and 1 are tested before the fourth
    // row change ends the loop.
    while (rowSteps < L + 2)
    {
        if (GotoRow(r) != 0)
        {
            nextRow();
            ++rowSteps;
            continue;
        }
        if (c >= 0 && GotoCol(c) == 0 && m_cellNode && m_cellNode->cell)
        {
            // A new temporary for each candidate keeps one cell's text from carrying over to the
            // next.
            CUGCell cell;
            cell.SetPropertyFlags(0);
            cell.AddInfoFrom(m_cellNode->cell);
            if (Matches(search, cell.GetText(), flags))
            {
                *col = c;
                *row = r;
                return 0;
            }
        }
        if (step()) ++rowSteps;
    }
    return 1;
}

int CUGMem::SortByColumn(int col, int flags) { return SortByColumns(&col, 1, flags); }

// LONG_MAX lets the sort run to the end of the list; starting at row 0 leaves the heading rows
// where they are.
int CUGMem::SortByColumns(int* cols, int count, int flags) { return SortRows(0, LONG_MAX, cols, count, flags); }

// The row keeps ownership of the returned cell. Counting starts at column 0, and a row that is too
// short gives null.
CUGCell* CUGMem::StoredCell(RowNode* node, int col)
{
    CellNode* cell = node ? node->firstCell : nullptr;
    for (int i = 0; cell && i < col; ++i) cell = cell->next;
    return cell ? cell->cell : nullptr;
}

// The first key that differs decides. A full tie answers 1, which sends a newly inserted row
// behind its equals and so makes the sort stable.
int CUGMem::CompareKeys(RowNode* a, RowNode* b, int count, int flags)
{
    // A missing key compares as an empty cell.
    static CUGCell empty;
    CUGCell** keysA = static_cast<CUGCell**>(a->sortKeys);
    CUGCell** keysB = static_cast<CUGCell**>(b->sortKeys);
    for (int k = 0; k < count; ++k)
    {
        CUGCell* x = keysA && keysA[k] ? keysA[k] : &empty;
        CUGCell* y = keysB && keysB[k] ? keysB[k] : &empty;
        const int result = m_ctrl->CompareCells(x, y, flags);
        if (result != 0) return result;
    }
    return 1;
}

// An insertion sort that relinks row nodes and never copies cells. Rows are cut from the unsorted
// remainder one at a time and placed in the sorted part between head and tail. Meanwhile the list
// is in two pieces, so CompareCells must not read rows from this source.
int CUGMem::SortRows(long first, long last, int* cols, int count, int flags)
{
    if (!m_rowNode || first >= last || !m_ctrl || !cols || count <= 0) return 1;
    if (GotoRow(first) != 0) return 1;

    std::vector<RowNode*> keyed; // rows that own a key array while the sort runs
    auto buildKeys = [&](RowNode* node)
    {
        CUGCell** keys = new CUGCell*[count];
        // The keys are borrowed pointers to stored cells; the array alone is freed afterwards.
        for (int k = 0; k < count; ++k) keys[k] = StoredCell(node, cols[k]);
        node->sortKeys = keys;
        keyed.push_back(node);
    };

    RowNode* head = m_rowNode;
    RowNode* unsorted = head->next;
    head->next = nullptr;
    if (unsorted) unsorted->prev = nullptr;
    buildKeys(head);
    RowNode* tail = head;
    RowNode* finger = head;
    int direction = 0;
    // Number of the last row in the sorted part. With first 2 and last 5, row 2 is the start and
    // three more rows are inserted.
    long sorted = first;
    const int jump = 100;

    while (unsorted && sorted < last)
    {
        RowNode* R = unsorted;
        unsorted = R->next;
        if (unsorted) unsorted->prev = nullptr;
        // A null next marks the end of the sorted part, which the jump below relies on, and this
        // row may become the new tail.
        R->next = nullptr;
        R->prev = nullptr;
        buildKeys(R);

        // The finger follows where recent rows went, so runs of ordered input scan little.
        static CUGCell empty;
        CUGCell* rKey = static_cast<CUGCell**>(R->sortKeys)[0];
        CUGCell* fKey = static_cast<CUGCell**>(finger->sortKeys)[0];
        RowNode* E;
        // Starting at the finger is right only if the first key sorts strictly after it. On a tie
        // the place may lie before the finger, so the scan starts at head.
        if (m_ctrl->CompareCells(rKey ? rKey : &empty, fKey ? fKey : &empty, flags) <= 0)
        {
            E = head;
            --direction;
        }
        else
        {
            E = finger;
            ++direction;
        }
        // The finger moves one row after a net two votes the same way; opposite votes cancel out.
        if (direction <= -2)
        {
            // Rows before the sorted range have no sortKeys, which stops the finger from leaving
            // it.
            if (finger->prev && finger->prev->sortKeys) finger = finger->prev;
            direction = 0;
        }
        else if (direction >= 2)
        {
            if (finger->next) finger = finger->next;
            direction = 0;
        }

        bool jumping = true;
        RowNode* jumpedFrom = nullptr;
        for (;;)
        {
            // Probes 100 rows ahead until it overshoots, then steps singly. In 250 sorted rows, a
            // row that belongs before position 130 is compared at 0, 100 and 200, then at 101 to
            // 130: 33 comparisons instead of 131.
            if (CompareKeys(R, E, count, flags) < 0)
            {
                if (jumpedFrom)
                {
                    // Too far: back to where the jump started, one row at a time from there.
                    E = jumpedFrom->next;
                    jumpedFrom = nullptr;
                    jumping = false;
                    continue;
                }
                R->next = E;
                R->prev = E->prev;
                // When E is the head, this ties the new row to the row just before the sorted
                // range.
                if (E->prev) E->prev->next = R;
                E->prev = R;
                if (E == head) head = R;
                break;
            }
            if (E == tail)
            {
                E->next = R;
                R->prev = E;
                tail = R;
                break;
            }
            if (jumping)
            {
                RowNode* ahead = E;
                int n = 0;
                while (n < jump && ahead->next)
                {
                    ahead = ahead->next;
                    ++n;
                }
                // Fewer than 100 rows remain, so the rest is walked singly.
                if (n < jump)
                {
                    jumping = false;
                    jumpedFrom = nullptr;
                    E = E->next;
                }
                else
                {
                    jumpedFrom = E;
                    E = ahead;
                }
            }
            else
            {
                E = E->next;
            }
        }
        ++sorted;
    }

    // Rows after last were never examined and go back behind the sorted part in their old order.
    if (unsorted)
    {
        tail->next = unsorted;
        unsorted->prev = tail;
    }
    for (RowNode* node : keyed)
    {
        delete[] static_cast<CUGCell**>(node->sortKeys);
        // The next sort takes a non-null sortKeys as a sign that a row lies in its range.
        node->sortKeys = nullptr;
    }
    // The old cursor node may have moved, but head surely has number first, so the walk to row 0
    // counts from there.
    m_rowNode = head;
    m_cursorRow = first;
    m_cellNode = head->firstCell;
    m_cursorCol = 0;
    GotoRow(0);
    return 0;
}
