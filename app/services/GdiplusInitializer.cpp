#include "app/services/GdiplusInitializer.h"
#include "core/Utilities.h"
#include <shlwapi.h>
#include <cwchar>

int CGDIpInitializer::s_nUseCount = 0;

CGDIpInitializer::CGDIpInitializer(BOOL bAutoStart)
    : m_hMapping(NULL), m_hWarmUpThread(NULL), m_bStarted(FALSE), m_bAutoStart(bAutoStart ? TRUE : FALSE), m_token(0)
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
        // A worker still inside GDI+ after this long is stuck there: GDI+ is left running for the
        // process's end rather than shut down under it.
        if (WaitForWarmUp(5000)) Gdiplus::GdiplusShutdown(m_token);
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
        m_bStarted = FALSE;
    }
}

namespace
{
// One red pixel: the least image that has GDI+ find and load its PNG decoder.
const BYTE kOnePixelPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                             0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                             0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                             0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x56, 0xc7,
                             0x2f, 0x0d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

bool DecodeOnePixel()
{
    IStream* stream = ::SHCreateMemStream(kOnePixelPng, sizeof(kOnePixelPng));
    if (stream == NULL) return false;
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream);
    const bool decoded = bitmap != NULL && bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() == 1;
    delete bitmap;
    stream->Release();
    return decoded;
}
} // namespace

DWORD WINAPI CGDIpInitializer::WarmUp(LPVOID)
{
    // Any family makes GDI+ read the installed fonts; Arial is the one the program draws.
    Gdiplus::FontFamily family(L"Arial");
    const bool fontsRead = family.GetLastStatus() == Gdiplus::Ok;
    // Then a first image, while the window's controls are still being made: the profile button
    // decodes its category's icon when it is bound, and the process's first decode loads the codecs.
    const bool codecsLoaded = DecodeOnePixel();
    return fontsRead && codecsLoaded ? 0 : 1;
}

void CGDIpInitializer::WarmUpInBackground()
{
    if (!m_bStarted || m_hWarmUpThread != NULL) return;
    // Without the worker (no thread to be had) the first family is made where it is needed.
    m_hWarmUpThread = ::CreateThread(NULL, 0, &CGDIpInitializer::WarmUp, NULL, 0, NULL);
}

bool CGDIpInitializer::WaitForWarmUp(DWORD timeoutMs) { return JoinThread(m_hWarmUpThread, timeoutMs) != FALSE; }

CGDIpInitializer& TheGdiplusInitializer()
{
    static CGDIpInitializer* s_holder = new CGDIpInitializer(FALSE);
    return *s_holder;
}
