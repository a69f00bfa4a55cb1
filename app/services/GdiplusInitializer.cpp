#include "app/services/GdiplusInitializer.h"
#include <cwchar>

int CGDIpInitializer::s_nUseCount = 0;

CGDIpInitializer::CGDIpInitializer(BOOL bAutoStart)
    : m_hMapping(NULL), m_bStarted(FALSE), m_bAutoStart(bAutoStart ? TRUE : FALSE), m_token(0)
{
    // Version 1, no debug callback, background thread and external codecs not suppressed.
    m_input.GdiplusVersion = 1;
    m_input.DebugEventCallback = NULL;
    m_input.SuppressBackgroundThread = FALSE;
    m_input.SuppressExternalCodecs = FALSE;
    if (m_bAutoStart) Initialize();
}

CGDIpInitializer::~CGDIpInitializer()
{
    if (m_bAutoStart) Deinitialize();
}

void CGDIpInitializer::Initialize()
{
    if (!m_bStarted)
    {
        wchar_t name[1024];
        _snwprintf(name, 1023, L"GDIPlusInitID=%x", GetCurrentProcessId());
        name[1023] = 0;
        m_hMapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE | SEC_COMMIT, 0, 4, name);
        if (m_hMapping != NULL)
        {
            if (::GetLastError() == ERROR_ALREADY_EXISTS)
            {
                // Another holder of this process started GDI+ already.
                ::CloseHandle(m_hMapping);
                m_hMapping = NULL;
            }
            else
            {
                m_bStarted = TRUE;
                Gdiplus::GdiplusStartup(&m_token, &m_input, NULL);
            }
        }
    }
    ++s_nUseCount;
}

void CGDIpInitializer::Deinitialize()
{
    --s_nUseCount;
    if (m_bStarted && s_nUseCount == 0)
    {
        Gdiplus::GdiplusShutdown(m_token);
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
        m_bStarted = FALSE;
    }
}

CGDIpInitializer& TheGdiplusInitializer()
{
    static CGDIpInitializer* s_holder = new CGDIpInitializer(FALSE);
    return *s_holder;
}
