// HTML drawer benchmark (run by hand, not a test; see run_html_drawer_bench.sh): measures and
// draws one piece of hostile markup into a 400 x 400 memory DC and prints the time of each pass
// and the memory the process took beyond its start. One case per process, so that one case's
// heap does not flatter or burden the next.
// Usage: html_drawer_bench <noise|wrap|table|bold> <size>
//   noise: a noise-filled table with <size> cells of 4096 x 4096
//   wrap:  <size> characters of words wrapped at 212 pixels
//   table: <size> rows of 256 cells
//   bold:  <size> characters of nested <b> tags around one word
#include <windows.h>
#include <psapi.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "widgets/ownerdraw/html/CPPHtmlDrawer.h"

namespace
{

double NowMs()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0) ::QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Processor time of the process so far (user and kernel), in milliseconds: on a loaded machine
// the wall time also counts the time the process waited for a processor.
double CpuMs()
{
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    auto ms = [](const FILETIME& time)
    {
        return static_cast<double>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

// Private bytes now, and the most the process has had.
void Memory(SIZE_T& now, SIZE_T& peak)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    now = counters.PagefileUsage;
    peak = counters.PeakPagefileUsage;
}

std::wstring Markup(const std::wstring& kind, long size, bool& tahoma, int& wrap)
{
    std::wstring text;
    tahoma = true;
    wrap = 0;
    if (kind == L"noise")
    {
        text = L"<table bgeffect=noise><tr>";
        for (long i = 0; i < size; ++i) text += L"<td width=4096 height=4096></td>";
        text += L"</tr></table>";
    }
    else if (kind == L"wrap")
    {
        static const wchar_t* const words[] = {L"lorem ", L"ipsum ",       L"dolor ",      L"sit ",
                                               L"amet, ", L"consectetur ", L"adipiscing ", L"elit. "};
        for (size_t i = 0; text.size() < static_cast<size_t>(size); ++i) text += words[i % 8];
        text.resize(static_cast<size_t>(size));
        wrap = 212;
    }
    else if (kind == L"table")
    {
        text = L"<table>";
        for (long r = 0; r < size; ++r)
        {
            text += L"<tr>";
            for (int c = 0; c < 256; ++c) text += L"<td>x</td>";
            text += L"</tr>";
        }
        text += L"</table>";
    }
    else if (kind == L"bold")
    {
        // Bold comes from the style fonts: no caller font here.
        tahoma = false;
        text.reserve(static_cast<size_t>(size) + 1);
        while (text.size() + 3 <= static_cast<size_t>(size)) text += L"<b>";
        text += L"x";
    }
    return text;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: html_drawer_bench <noise|wrap|table|bold> <size>\n");
        return 2;
    }
    const std::wstring kind = argv[1];
    const long size = std::wcstol(argv[2], nullptr, 10);

    SIZE_T startBytes = 0, startPeak = 0;
    Memory(startBytes, startPeak);

    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 400;
    info.bmiHeader.biHeight = 400;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
    ::ReleaseDC(nullptr, screen);

    bool tahoma = true;
    int wrap = 0;
    const std::wstring text = Markup(kind, size, tahoma, wrap);
    if (text.empty())
    {
        std::fprintf(stderr, "unknown case\n");
        return 2;
    }

    CPPHtmlDrawer drawer;
    if (tahoma)
    {
        LOGFONTW font = {};
        font.lfHeight = -::MulDiv(10, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = DEFAULT_CHARSET;
        ::lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
        drawer.SetCallerFont(&font);
    }
    drawer.SetWrapWidth(wrap);

    SIZE measured = {};
    const double c0 = CpuMs(), t0 = NowMs();
    drawer.MeasureHtml(dc, text.c_str(), measured);
    const double c1 = CpuMs(), t1 = NowMs();
    drawer.DrawMeasuredHtml(dc, RECT{0, 0, 400, 400});
    const double c2 = CpuMs(), t2 = NowMs();

    SIZE_T endBytes = 0, endPeak = 0;
    Memory(endBytes, endPeak);
    std::printf("%-6s size %8ld chars %9zu  measure %9.1f ms  draw %9.1f ms  total %9.1f ms  (processor %8.1f + %8.1f "
                "= %8.1f ms)  peak +%7.1f MB  (%ld x %ld, %zu lines)\n",
                std::string(kind.begin(), kind.end()).c_str(), size, text.size(), t1 - t0, t2 - t1, t2 - t0, c1 - c0,
                c2 - c1, c2 - c0, (static_cast<double>(endPeak) - static_cast<double>(startBytes)) / (1024.0 * 1024.0),
                measured.cx, measured.cy, drawer.Lines().size());
    std::fflush(stdout);

    ::SelectObject(dc, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return 0;
}
