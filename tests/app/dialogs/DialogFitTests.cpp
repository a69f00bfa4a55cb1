// Every dialog template of Reelmill.exe created on a real window with its own font: each text fits
// its control and each control stands inside the dialog and inside its group box. The profile
// customisation dialog lays its rows out again for each profile; its layouts are measured where it
// runs (CustomizeSettingsTests). The checker itself is shown to find each kind of fault.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/ControlFit.h"
#include "support/DialogTemplate.h"
#include "support/ProgramFolder.h"

using namespace testsupport;

namespace
{

const int kCustomizeSettingsDialog = 170;

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The movie editor's slider is a class the editor registers; here only its place is measured.
void RegisterSliderStandIn()
{
    WNDCLASSW windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = ::GetModuleHandleW(NULL);
    windowClass.lpszClassName = L"MFCMovieEditSlider";
    ::RegisterClassW(&windowClass);
}

struct ProgramDialogs
{
    HMODULE module = NULL;
    std::vector<int> ids;

    ProgramDialogs()
    {
        module = ::LoadLibraryExW((BuildProgramFolder() + L"\\Reelmill.exe").c_str(), NULL,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (module != NULL)
            ::EnumResourceNamesW(module, RT_DIALOG, &ProgramDialogs::Collect, reinterpret_cast<LONG_PTR>(this));
    }
    ~ProgramDialogs()
    {
        if (module != NULL) ::FreeLibrary(module);
    }
    ProgramDialogs(const ProgramDialogs&) = delete;
    ProgramDialogs& operator=(const ProgramDialogs&) = delete;

    static BOOL CALLBACK Collect(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR self)
    {
        if (IS_INTRESOURCE(name)) reinterpret_cast<ProgramDialogs*>(self)->ids.push_back(LOWORD(name));
        return TRUE;
    }
    LPCDLGTEMPLATEW Template(int id) const
    {
        HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
        HGLOBAL loaded = resource ? ::LoadResource(module, resource) : NULL;
        return loaded ? static_cast<LPCDLGTEMPLATEW>(::LockResource(loaded)) : nullptr;
    }
};

std::string Lines(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults) text += "\n  " + fault;
    return text;
}

} // namespace

TEST(DialogFit, EveryTemplateOfTheProgramShowsItsTextsAndControlsWhole)
{
    RegisterSliderStandIn();
    ProgramDialogs dialogs;
    ASSERT_NE(nullptr, dialogs.module);
    ASSERT_GE(dialogs.ids.size(), 15u) << "the program's dialog templates";
    // The parent of the child-window templates (the movie editor's pages).
    HWND host = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 800, 600, NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, host);
    for (int id : dialogs.ids)
    {
        if (id == kCustomizeSettingsDialog) continue;
        SCOPED_TRACE("dialog template " + std::to_string(id));
        LPCDLGTEMPLATEW dialogTemplate = dialogs.Template(id);
        ASSERT_NE(nullptr, dialogTemplate);
        HWND dialog = ::CreateDialogIndirectParamW(dialogs.module, dialogTemplate, host, PlainDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        const std::vector<std::string> faults = FindClippedControls(dialog);
        EXPECT_EQ(std::vector<std::string>{}, faults) << Lines(faults);
        ::DestroyWindow(dialog);
    }
    ::DestroyWindow(host);
}

// The checker on a dialog of known faults, one of each kind, beside controls that fit.
TEST(DialogFit, TheCheckerNamesEachKindOfFault)
{
    DialogTemplate faulty(WS_POPUP | WS_CAPTION, 0, 0, 200, 120, L"Faults");
    faulty.Font(8, L"Tahoma")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 10, 10, 80, 8, 101, L"Fits")
        .AddItem(DialogTemplate::kStatic, SS_LEFTNOWORDWRAP, 10, 22, 20, 8, 102, L"Far too long for its place")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 100, 10, 40, 8, 103, L"Two words wrapped")
        .AddItem(DialogTemplate::kButton, BS_PUSHBUTTON, 10, 34, 20, 14, 104, L"A wide caption")
        .AddItem(DialogTemplate::kButton, BS_AUTOCHECKBOX, 10, 52, 40, 10, 105, L"Check box text")
        .AddItem(DialogTemplate::kButton, BS_GROUPBOX, 100, 30, 90, 40, 106, L"Group")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 110, 44, 40, 8, 107, L"Inside")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 110, 64, 40, 10, 108, L"Across")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 10, 110, 40, 20, 109, L"Below")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 10, 80, 40, 8, 110, L"One")
        .AddItem(DialogTemplate::kStatic, SS_LEFT, 30, 84, 40, 8, 111, L"Two");
    HWND dialog = ::CreateDialogIndirectParamW(::GetModuleHandleW(NULL), faulty.Get(), NULL, PlainDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    const std::vector<std::string> faults = FindClippedControls(dialog);
    ::DestroyWindow(dialog);

    const struct
    {
        int id;
        const char* fault;
    } expected[] = {
        {102, "the text needs"}, {103, "the text needs"},       {104, "the text needs"},
        {105, "the text needs"}, {108, "crosses the frame of"}, {109, "reaches out of the dialog"},
        {110, "overlaps"},
    };
    for (const auto& e : expected)
    {
        const std::string name = "control " + std::to_string(e.id) + " ";
        bool found = false;
        for (const std::string& fault : faults)
            found = found || (fault.compare(0, name.size(), name) == 0 && fault.find(e.fault) != std::string::npos);
        EXPECT_TRUE(found) << name << e.fault << Lines(faults);
    }
    for (const std::string& fault : faults)
        for (int fits : {101, 106, 107})
            EXPECT_NE(0, fault.compare(0, 8 + std::to_string(fits).size() + 1, "control " + std::to_string(fits) + " "))
                << fault;
    EXPECT_EQ(7u, faults.size()) << Lines(faults);
}
