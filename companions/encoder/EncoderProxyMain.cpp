// EncoderProxy.exe: the encoder process that the program starts hidden, one per parallel task.
// It does the media work (probe, convert, grab, preview) with ffmpeg and ffprobe.
#include "companions/encoder/ProxyService.h"
#include "companions/encoder/ToolProcess.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    CToolHost::Initialise();
    int exitCode = 0;
    {
        const ProxySettings settings = LoadProxySettings();
        CToolHost::SetToolShellInterpreter(settings.python);
        CProxyService service(settings);
        if (!service.Create(instance))
        {
            CToolHost::Shutdown();
            return 1;
        }
        service.SignalStarted();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0)
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        exitCode = static_cast<int>(message.wParam);
        service.Shutdown();
    }
    CToolHost::Shutdown();
    return exitCode;
}
