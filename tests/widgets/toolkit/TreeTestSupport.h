#pragma once
// What the multi-column tree tests share: a parent window that answers the tree's private
// questions and records its notifications, and a filled tree in it.
#include "widgets/toolkit/OXTreeCtrl.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace treetest
{

const UINT kTreeId = 321;

// An end of a label edit as the parent saw it.
struct EndEdit
{
    int item;
    int subItem;
    std::wstring text; // "(null)" when the record carried none
};

// The tree's parent: a framework window (notifications are reflected to the tree first), which
// says whether the property look is wanted and keeps what the tree told it.
class TreeHost : public testsupport::HostWindow
{
public:
    explicit TreeHost(const testsupport::HostOptions& options) : HostWindow(options) {}

    bool propertyLook = false;
    int fits = 0;
    std::vector<EndEdit> endEdits;
    std::vector<HTREEITEM> deleted;
    // Answers TVN_* notifications after the tree had its reflected turn; empty: 0.
    std::function<LRESULT(NMHDR*)> answerTree;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_OX_TREE_ISPROPERTYLOOK) return propertyLook ? 1 : 0;
        if (message == WM_OX_TREE_FITCOLUMNS)
        {
            ++fits;
            return 0;
        }
        if (message == WM_NOTIFY)
        {
            NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == LVN_ENDLABELEDIT)
            {
                const NMLVDISPINFO* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
                endEdits.push_back({info->item.iItem, info->item.iSubItem,
                                    info->item.pszText != NULL ? info->item.pszText : L"(null)"});
            }
            if (header->code == TVN_DELETEITEM)
                deleted.push_back(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemOld.hItem);
            const LRESULT result = HostWindow::WindowProc(message, wParam, lParam);
            // Only the tree's own notifications: the list view's have their answer from the tree.
            const int code = static_cast<int>(header->code);
            if (answerTree && code <= static_cast<int>(TVN_FIRST) && code >= static_cast<int>(TVN_LAST) &&
                header->hwndFrom != NULL && ::GetDlgCtrlID(header->hwndFrom) == static_cast<int>(kTreeId))
                return answerTree(header);
            return result;
        }
        return HostWindow::WindowProc(message, wParam, lParam);
    }
};

// Rows of the tree as their column-0 texts, separated by spaces.
inline std::wstring RowTexts(COXTreeCtrl& tree)
{
    std::wstring texts;
    for (int row = 0; row < tree.GetItemCount(); ++row)
    {
        HTREEITEM item = tree.GetItemFromIndex(row);
        texts += (texts.empty() ? L"" : L" ") + std::wstring(tree.GetItemText(item));
    }
    return texts;
}

// The selected items' texts in row order.
inline std::wstring SelectedTexts(COXTreeCtrl& tree)
{
    std::wstring texts;
    for (HTREEITEM item = tree.GetNextItem(NULL, OXTVGN_FIRSTSELECTED); item != NULL;
         item = tree.GetNextItem(item, OXTVGN_NEXTSELECTED))
        texts += (texts.empty() ? L"" : L" ") + std::wstring(tree.GetItemText(item));
    return texts;
}

inline POINT ToScreen(HWND window, POINT client)
{
    ::ClientToScreen(window, &client);
    return client;
}

} // namespace treetest
