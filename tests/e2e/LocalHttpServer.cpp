// Built without the tests' precompiled header: the socket headers come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>
#include "LocalHttpServer.h"
#include <stdlib.h>

namespace testsupport
{

namespace
{
// How long a connection may take to send its request.
const int kRequestWaitMs = 10000;

// True also when a listening socket has a connection to accept or the peer has closed; a timeout
// and a failed select both give false.
bool WaitReadable(SOCKET socket, int timeoutMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // Whole seconds and the rest in microseconds: 2000 ms gives {2, 0}, 100 ms gives {0, 100000}.
    timeval wait = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return ::select(0, &set, NULL, NULL, &wait) == 1;
}

void SendAll(SOCKET socket, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size())
    {
        // send may take only part of the data, so the loop goes on from what was accepted. A
        // failure ends it quietly: the caller isn't told.
        const int n = ::send(socket, data.data() + sent, static_cast<int>(data.size() - sent), 0);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}
} // namespace

LocalHttpServer::LocalHttpServer()
{
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
}

LocalHttpServer::~LocalHttpServer()
{
    // The thread must be joined and the sockets closed while Winsock is still up.
    Stop();
    ::WSACleanup();
}

void LocalHttpServer::ClearProxyVariables()
{
    for (const wchar_t* name : {L"http_proxy", L"https_proxy", L"HTTP_PROXY", L"HTTPS_PROXY", L"all_proxy",
                                L"ALL_PROXY", L"no_proxy", L"NO_PROXY"})
    {
        ::SetEnvironmentVariableW(name, NULL);
        // The C runtime keeps its own copy, which is what the library reads.
        std::wstring entry = std::wstring(name) + L"=";
        // An entry with nothing after "=" removes the variable from the runtime's copy.
        _wputenv(entry.c_str());
    }
}

bool LocalHttpServer::Start(Answer answer, int status, const std::string& body)
{
    // Set before the thread exists, so Run and Handle read these without the lock.
    m_answer = answer;
    m_status = status;
    m_body = body;
    m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_listen == INVALID_SOCKET) return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; getsockname then reads it back for m_port.
    address.sin_port = 0;
    int length = sizeof(address);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        ::closesocket(m_listen);
        m_listen = INVALID_SOCKET;
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void LocalHttpServer::Stop()
{
    m_stop = true;
    // Joined before any socket is closed, so Run never waits on a closed listener and Handle can
    // add nothing more to m_held.
    if (m_thread.joinable()) m_thread.join();
    if (m_listen != INVALID_SOCKET) ::closesocket(m_listen);
    m_listen = INVALID_SOCKET;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (UINT_PTR held : m_held) ::closesocket(held);
    m_held.clear();
}

std::wstring LocalHttpServer::UpdateLocation() const
{
    return L"http://127.0.0.1:" + std::to_wstring(m_port) + L"/configure/";
}

std::vector<std::string> LocalHttpServer::Paths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths;
}

void LocalHttpServer::Run()
{
    while (!m_stop)
    {
        // Short waits, so that Stop is never kept waiting.
        if (!WaitReadable(m_listen, 100)) continue;
        SOCKET client = ::accept(m_listen, NULL, NULL);
        if (client != INVALID_SOCKET) Handle(client);
    }
}

void LocalHttpServer::Handle(UINT_PTR client)
{
    std::string request;
    char buffer[2048];
    // Reads up to the blank line that ends the headers. On a timeout or a closed connection,
    // whatever came is still counted and answered.
    while (request.find("\r\n\r\n") == std::string::npos)
    {
        if (!WaitReadable(client, kRequestWaitMs)) break;
        const int n = ::recv(client, buffer, sizeof(buffer), 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    ++m_requests;
    {
        const size_t start = request.find(' ');
        const size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        std::lock_guard<std::mutex> lock(m_mutex);
        // For "GET /a.txt HTTP/1.1", start is 3 and end is 10, so 6 characters from 4 give
        // "/a.txt". A request without two spaces records an empty path, keeping one entry per
        // request.
        m_paths.push_back(end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1));
    }

    if (m_answer == Answer::Silent)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The socket now belongs to m_held and stays open until Stop closes it.
        m_held.push_back(client);
        ++m_answered;
        return;
    }
    const char* reason = m_status == 200 ? "OK" : (m_status == 404 ? "Not Found" : "Error");
    // Content-Length is the whole body's even for CutHalf: of 10 bytes announced 5 are sent, which
    // lets the client notice the cut.
    std::string head =
        "HTTP/1.1 " + std::to_string(m_status) + " " + reason + "\r\n" +
        "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: " + std::to_string(m_body.size()) +
        "\r\n\r\n";
    SendAll(client, head);
    SendAll(client, m_answer == Answer::CutHalf ? m_body.substr(0, m_body.size() / 2) : m_body);
    ::shutdown(client, SD_SEND);
    // Let the client read to the end before the connection goes.
    while (WaitReadable(client, 2000) && ::recv(client, buffer, sizeof(buffer), 0) > 0)
    {
    }
    ::closesocket(client);
    // Raised only after the close, so a caller seeing the count knows this connection is finished.
    ++m_answered;
}

} // namespace testsupport
