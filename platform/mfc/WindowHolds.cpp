#include "afxwindowholds.h"
#include <afxwin.h>
#include <algorithm>
#include <map>
#include <mutex>
#include <vector>
#include "protocol/Bounds.h"

namespace
{

struct Holder
{
    const void* pHolder;
    bool bBox;
};

struct WindowHolds
{
    std::vector<Holder> holders;
    BOOL bWasEnabled = TRUE;
};

// What the window's state must be once the holds are applied.
enum Wanted
{
    WANT_DISABLED,
    WANT_ENABLED,
    WANT_AS_IS // the last hold went, but the window was disabled before the first
};

struct HoldTable
{
    std::mutex lock;
    std::map<HWND, WindowHolds> holds;
    // Per window: bumped by every change (never reset), so that an application can tell whether
    // another came while it ran; and what the last release asked for.
    std::map<HWND, unsigned> changes;
    std::map<HWND, Wanted> released;
};

HoldTable& Table()
{
    static HoldTable table;
    return table;
}

// Under the lock.
Wanted WantedState(HoldTable& table, HWND hWnd)
{
    if (table.holds.count(hWnd) != 0) return WANT_DISABLED;
    const auto found = table.released.find(hWnd);
    return found == table.released.end() ? WANT_AS_IS : found->second;
}

// What the window's own thread answers to the message that applies the holds.
const LRESULT kHoldsApplied = 0x484F4C44;
// The longest another thread waits for the window's thread to apply them (WINDOW_HOLD_APPLY_BOUND_MS,
// with why in protocol/Bounds.h); a thread that answers later applies them as it takes a posted
// message.
const UINT kApplyBoundMs = WINDOW_HOLD_APPLY_BOUND_MS;

UINT ApplyHoldsMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"AfxApplyWindowHolds");
    return message;
}

// Outside the lock: EnableWindow sends the window messages, and a thread that answers them may
// take a hold meanwhile; the state is applied again until no change came between.
void ApplyHere(HWND hWnd, Wanted wanted, unsigned change)
{
    HoldTable& table = Table();
    for (;;)
    {
        if (wanted != WANT_AS_IS && ::IsWindow(hWnd)) ::EnableWindow(hWnd, wanted == WANT_ENABLED);
        std::lock_guard<std::mutex> guard(table.lock);
        if (table.changes[hWnd] == change)
        {
            if (table.holds.count(hWnd) == 0) table.released.erase(hWnd);
            return;
        }
        wanted = WantedState(table, hWnd);
        change = table.changes[hWnd];
    }
}

// A window of another thread is enabled or disabled by its own thread (EnableWindow from here
// would wait on it without bound): the framework's windows take the message that applies the
// holds; any other window is set from here.
void Apply(HWND hWnd, Wanted wanted, unsigned change)
{
    if (::IsWindow(hWnd) && ::GetWindowThreadProcessId(hWnd, NULL) != ::GetCurrentThreadId())
    {
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutW(hWnd, ApplyHoldsMessage(), 0, 0, SMTO_NORMAL, kApplyBoundMs, &result))
        {
            // A message not taken in time is given up: the thread takes a posted one once it
            // answers again.
            ::PostMessageW(hWnd, ApplyHoldsMessage(), 0, 0);
            return;
        }
        if (result == static_cast<DWORD_PTR>(kHoldsApplied)) return;
    }
    ApplyHere(hWnd, wanted, change);
}

void Hold(HWND hWnd, const void* pHolder, bool bBox)
{
    if (hWnd == NULL || !::IsWindow(hWnd)) return;
    HoldTable& table = Table();
    unsigned change;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.holds.find(hWnd);
        if (found == table.holds.end())
        {
            WindowHolds first;
            // The state the window is to have without holds. While the last release is not yet
            // applied (its thread has not taken it), the window still shows the holds before it:
            // what that release asked for is the window's own state, not what the window shows.
            const auto pending = table.released.find(hWnd);
            first.bWasEnabled =
                pending != table.released.end() ? pending->second == WANT_ENABLED : ::IsWindowEnabled(hWnd) != FALSE;
            first.holders.push_back(Holder{pHolder, bBox});
            table.holds[hWnd] = first;
        }
        else
        {
            std::vector<Holder>& holders = found->second.holders;
            if (std::none_of(holders.begin(), holders.end(), [&](const Holder& h) { return h.pHolder == pHolder; }))
                holders.push_back(Holder{pHolder, bBox});
        }
        table.released.erase(hWnd);
        change = ++table.changes[hWnd];
    }
    // Disabled again even when held already: something may have enabled it meanwhile.
    Apply(hWnd, WANT_DISABLED, change);
}

int CountHolders(HWND hWnd, bool bBoxesOnly)
{
    HoldTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.holds.find(hWnd);
    if (found == table.holds.end()) return 0;
    int count = 0;
    for (const Holder& holder : found->second.holders)
        if (!bBoxesOnly || holder.bBox) ++count;
    return count;
}

} // namespace

void HoldWindowDisabled(HWND hWnd, const void* pHolder) { Hold(hWnd, pHolder, false); }

void HoldWindowForBox(HWND hWnd, const void* pHolder) { Hold(hWnd, pHolder, true); }

void ReleaseWindowHold(HWND hWnd, const void* pHolder)
{
    HoldTable& table = Table();
    Wanted wanted;
    unsigned change;
    bool bLastBox = false;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        auto found = table.holds.find(hWnd);
        if (found == table.holds.end()) return;
        std::vector<Holder>& holders = found->second.holders;
        auto holder =
            std::find_if(holders.begin(), holders.end(), [&](const Holder& h) { return h.pHolder == pHolder; });
        if (holder == holders.end()) return;
        const bool bBox = holder->bBox;
        holders.erase(holder);
        bLastBox = bBox && std::none_of(holders.begin(), holders.end(), [](const Holder& h) { return h.bBox; });
        if (holders.empty())
        {
            table.released[hWnd] = found->second.bWasEnabled ? WANT_ENABLED : WANT_AS_IS;
            table.holds.erase(found);
        }
        wanted = WantedState(table, hWnd);
        change = ++table.changes[hWnd];
    }
    // Applied even while other holds remain: a system box enables its owner as it closes.
    Apply(hWnd, wanted, change);
    if (bLastBox && ::IsWindow(hWnd)) ::PostMessageW(hWnd, AfxBoxesClosedMessage(), 0, 0);
}

void ReleaseWindowHolds(const void* pHolder)
{
    std::vector<HWND> held;
    {
        HoldTable& table = Table();
        std::lock_guard<std::mutex> guard(table.lock);
        for (const auto& entry : table.holds)
            for (const Holder& holder : entry.second.holders)
                if (holder.pHolder == pHolder) held.push_back(entry.first);
    }
    for (HWND hWnd : held) ReleaseWindowHold(hWnd, pHolder);
}

int WindowHoldCount(HWND hWnd) { return CountHolders(hWnd, false); }

int WindowBoxCount(HWND hWnd) { return CountHolders(hWnd, true); }

LRESULT AfxApplyWindowHolds(HWND hWnd, UINT nMsg)
{
    if (nMsg != ApplyHoldsMessage()) return 0;
    HoldTable& table = Table();
    Wanted wanted;
    unsigned change;
    {
        std::lock_guard<std::mutex> guard(table.lock);
        wanted = WantedState(table, hWnd);
        change = table.changes[hWnd];
    }
    ApplyHere(hWnd, wanted, change);
    return kHoldsApplied;
}

UINT AfxBoxesClosedMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"AfxBoxesClosed");
    return message;
}

void HoldBoxOwners(HWND hOwner, const void* pHolder)
{
    if (hOwner == NULL || hOwner == ::GetDesktopWindow()) return;
    HoldWindowForBox(hOwner, pHolder);
    HWND hTop = hOwner;
    for (HWND hWnd = hOwner; hWnd != NULL; hWnd = ::GetParent(hWnd)) hTop = hWnd;
    if (hTop != hOwner) HoldWindowForBox(hTop, pHolder);
}

namespace
{

// Marks a modeless window of the framework; a window property, so that any thread can read it.
const wchar_t kModelessProperty[] = L"AfxModelessWindow";

} // namespace

void AfxMarkModelessWindow(HWND hWnd)
{
    // Destroying the window removes the property with it.
    if (hWnd != NULL) ::SetPropW(hWnd, kModelessProperty, reinterpret_cast<HANDLE>(1));
}

HWND AfxGetBoxOwner()
{
    HWND hWnd = CWnd::GetSafeOwner_(NULL, NULL);
    const DWORD thread = ::GetCurrentThreadId();
    // A modeless window of the framework is closed by its own work, and would take the box with
    // it. The mark is read from the window, not from the calling thread's map of its own windows:
    // a box of a worker passes over the window thread's busy window too. A box or dialog of another
    // thread is answered there, not here: the box would hold it disabled until the box itself is
    // answered, and go with it when the other thread closes it.
    while (hWnd != NULL)
    {
        HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
        if (hOwner == NULL) break;
        const bool modeless = ::GetPropW(hWnd, kModelessProperty) != NULL;
        if (!modeless && ::GetWindowThreadProcessId(hWnd, NULL) == thread) break;
        hWnd = hOwner;
    }
    return hWnd;
}
