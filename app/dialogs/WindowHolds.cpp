/*
 * Keeps one map from each held window to its holders and its earlier enabled state. Holding adds a
 * holder, releasing removes one, and an entry lasts only while it has holders. The map has no
 * lock, so calls must stay on one thread.
 */
#include "app/dialogs/WindowHolds.h"
#include <algorithm>
#include <map>
#include <vector>

namespace
{

struct struWindowHolds
{
    std::vector<const void*> holders;
    BOOL bWasEnabled = TRUE;
};

std::map<HWND, struWindowHolds>& Holds()
{
    static std::map<HWND, struWindowHolds> holds;
    return holds;
}

} // namespace

void HoldWindowDisabled(HWND hWnd, const void* pHolder)
{
    if (hWnd == NULL || !::IsWindow(hWnd)) return;
    std::map<HWND, struWindowHolds>& holds = Holds();
    auto found = holds.find(hWnd);
    if (found == holds.end())
    {
        struWindowHolds first;
        // Read before EnableWindow below: afterwards it would be FALSE, and the last release would
        // leave the window disabled.
        first.bWasEnabled = ::IsWindowEnabled(hWnd);
        first.holders.push_back(pHolder);
        holds[hWnd] = first;
    }
    else if (std::find(found->second.holders.begin(), found->second.holders.end(), pHolder) ==
             found->second.holders.end())
        found->second.holders.push_back(pHolder);
    // Disabled again even when held already: something may have enabled it meanwhile.
    ::EnableWindow(hWnd, FALSE);
}

void ReleaseWindowHold(HWND hWnd, const void* pHolder)
{
    std::map<HWND, struWindowHolds>& holds = Holds();
    auto found = holds.find(hWnd);
    if (found == holds.end()) return;
    std::vector<const void*>& holders = found->second.holders;
    auto holder = std::find(holders.begin(), holders.end(), pHolder);
    if (holder == holders.end()) return;
    holders.erase(holder);
    if (!holders.empty()) return;
    // Copied out because erasing destroys the entry; a window destroyed while held still loses its
    // entry here.
    const BOOL enable = found->second.bWasEnabled;
    holds.erase(found);
    // The entry goes first: enabling sends the window messages, whose handlers may take holds.
    if (enable && ::IsWindow(hWnd)) ::EnableWindow(hWnd, TRUE);
}

void ReleaseWindowHolds(const void* pHolder)
{
    // Handles are collected first, since a release may erase its map entry and invalidate the
    // loop's iterator.
    std::vector<HWND> held;
    for (const auto& entry : Holds())
        if (std::find(entry.second.holders.begin(), entry.second.holders.end(), pHolder) != entry.second.holders.end())
            held.push_back(entry.first);
    for (HWND hWnd : held) ReleaseWindowHold(hWnd, pHolder);
}

int WindowHoldCount(HWND hWnd)
{
    // Looked up with find, so that asking about a window adds no entry.
    const auto found = Holds().find(hWnd);
    return found == Holds().end() ? 0 : static_cast<int>(found->second.holders.size());
}
