#pragma once
// Plays the program's part towards one encoder process, record by record: starts
// "EncoderProxy.exe" from a private program folder, finds its window, attaches with an id unique to
// this test process, sends commands and collects the replies its window receives.
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "protocol/EncoderProxyProtocol.h"
#include "support/ExternalProcess.h"
#include "support/ProgramFolder.h"

namespace encodertest
{

class ProxyHarness
{
public:
    ProxyHarness();
    ~ProxyHarness();

    // Starts the process and attaches; false when its window did not appear.
    bool Start();
    void Send(const struCProxyRecord& record);
    void SendSimple(int type);

    // Pumps until a reply of `type` arrives after the `from`-th reply; its index or -1.
    int WaitReply(int type, DWORD timeoutMs, size_t from = 0);
    const std::vector<std::unique_ptr<struCProxyRecord>>& Replies() const { return m_replies; }
    std::vector<const struCProxyRecord*> RepliesOf(int type) const;
    std::wstring LogText() const; // all PROXY_LOG_TEXT lines
    bool WaitErrorEvent(DWORD timeoutMs);

    int Id() const { return m_id; }
    HWND ProxyWindow() const { return m_proxyWindow; }
    HWND Window() const { return m_window; }
    testsupport::ExternalProcess& Process() { return m_process; }
    const std::wstring& Folder() const { return m_folder.Path(); }

    // A command record filled with zeros.
    static std::unique_ptr<struCProxyRecord> NewRecord(int type);

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

    testsupport::TempProgramFolder m_folder;
    testsupport::ExternalProcess m_process;
    HWND m_window = nullptr;
    HWND m_proxyWindow = nullptr;
    int m_id = 0;
    HANDLE m_errorEvent = nullptr;
    std::vector<std::unique_ptr<struCProxyRecord>> m_replies;
};

} // namespace encodertest
