#pragma once
// A small HTTP server on 127.0.0.1 (a port the system picks) for the update check's tests: it
// answers every request the same way (a file, an error page, a transfer cut halfway, or silence)
// and counts the requests it receives. Never the internet.
#include <windows.h>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport
{

class LocalHttpServer
{
public:
    enum class Answer
    {
        Serve,   // the status and body given
        CutHalf, // announces the body's length, sends half of it and closes
        Silent,  // reads the request and never answers (until the server stops)
    };

    LocalHttpServer();
    ~LocalHttpServer(); // stops
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // false when no socket could be bound.
    bool Start(Answer answer, int status = 200, const std::string& body = std::string());
    void Stop();
    unsigned short Port() const { return m_port; }
    // "http://127.0.0.1:<port>/configure/": the update location pointing here.
    std::wstring UpdateLocation() const;
    int Requests() const { return m_requests.load(); }
    // Requests that have had their whole answer (or, when silent, were read).
    int Answered() const { return m_answered.load(); }
    std::vector<std::string> Paths() const;

    // Wine's wininet reads the proxy variables: a test that talks to this server clears them in
    // this process (and so in the programs it starts).
    static void ClearProxyVariables();

private:
    void Run();
    void Handle(UINT_PTR client);

    Answer m_answer = Answer::Serve;
    int m_status = 200;
    std::string m_body;
    UINT_PTR m_listen = ~static_cast<UINT_PTR>(0); // a SOCKET
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_answered{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_paths;
    std::vector<UINT_PTR> m_held; // silent answers keep their connection open
    std::thread m_thread;
};

} // namespace testsupport
