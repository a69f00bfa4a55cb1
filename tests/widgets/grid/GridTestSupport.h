#pragma once
// A host window and a recording grid for the grid tests.
#include "widgets/grid/UGCtrl.h"
#include "support/HostWindow.h"
#include <string>
#include <vector>

namespace gridtest
{

// A hidden top-level window to parent grids: the tests' shared host, 500 x 400.
struct HostWindow : testsupport::HostWindow
{
    HostWindow() : testsupport::HostWindow(testsupport::HostOptions().At(0, 0, 500, 400).Title(L"grid host")) {}
};

// Creates the grid as child 1000 of the host at the rectangle, with 2 columns and 3 rows.
bool CreateSmallGrid(CUGCtrl& grid, CWnd& host, const RECT& rect);

// A grid that records its notifications as lines of text.
class RecordingGrid : public CUGCtrl
{
public:
    std::vector<std::wstring> calls;
    bool childrenExistedAtInitialSetup = false;

    void OnInitialSetup() override;
    void OnFinalSetup() override { calls.push_back(L"OnFinalSetup"); }
    void OnInitSheet(int sheet) override { calls.push_back(L"OnInitSheet(" + std::to_wstring(sheet) + L")"); }
    void OnCellRClick(int col, long row, int down, RECT*, POINT*, BOOL) override
    {
        calls.push_back(L"OnCellRClick(" + std::to_wstring(col) + L"," + std::to_wstring(row) + L"," +
                        std::to_wstring(down) + L")");
    }
    void OnCellLClick(int col, long row, int down, RECT*, POINT*, BOOL) override
    {
        calls.push_back(L"OnCellLClick(" + std::to_wstring(col) + L"," + std::to_wstring(row) + L"," +
                        std::to_wstring(down) + L")");
    }
    int OnPopupStart(int col, long row, int section) override
    {
        calls.push_back(L"OnPopupStart(" + std::to_wstring(col) + L"," + std::to_wstring(row) + L"," +
                        std::to_wstring(section) + L")");
        return 0; // never actually track a modal menu in a test
    }
    void OnPopupCommand(int col, long row, int section, UINT item) override
    {
        calls.push_back(L"OnPopupCommand(" + std::to_wstring(col) + L"," + std::to_wstring(row) + L"," +
                        std::to_wstring(section) + L"," + std::to_wstring(item) + L")");
    }
    void OnCellRead(int col, long row, CUGCell* cell) override
    {
        if (readHook) readHook(col, row, cell);
    }
    void (*readHook)(int, long, CUGCell*) = nullptr;

    size_t Count(const std::wstring& prefix) const;
};

} // namespace gridtest
