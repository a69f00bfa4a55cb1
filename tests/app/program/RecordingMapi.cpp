// A mail library that records what it is asked to send instead of sending it: loaded by the crash
// reporter's tests in place of "MAPI32.DLL". Its result is set by the test.
#include <windows.h>
#include <mapi.h>
#include <string>

namespace
{
struct Recorded
{
    int calls = 0;
    std::string subject, recipientName, recipientAddress, attachmentPath, attachmentName, noteText;
    ULONG recipientClass = 0, recipientCount = 0, fileCount = 0, flags = 0, reserved = 0;
    ULONG position = 0;
    ULONG_PTR session = 0, window = 0;
} g_recorded;
ULONG g_result = SUCCESS_SUCCESS;

std::string Text(LPCSTR text) { return text != NULL ? text : "(null)"; }
} // namespace

extern "C" __declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE session, ULONG_PTR window, lpMapiMessage message, FLAGS flags, ULONG reserved)
{
    Recorded& r = g_recorded;
    ++r.calls;
    r.session = session;
    r.window = window;
    r.flags = flags;
    r.reserved = reserved;
    r.subject = Text(message->lpszSubject);
    r.noteText = Text(message->lpszNoteText);
    r.recipientCount = message->nRecipCount;
    if (message->nRecipCount > 0)
    {
        r.recipientClass = message->lpRecips[0].ulRecipClass;
        r.recipientName = Text(message->lpRecips[0].lpszName);
        r.recipientAddress = Text(message->lpRecips[0].lpszAddress);
    }
    r.fileCount = message->nFileCount;
    if (message->nFileCount > 0)
    {
        r.position = message->lpFiles[0].nPosition;
        r.attachmentPath = Text(message->lpFiles[0].lpszPathName);
        r.attachmentName = Text(message->lpFiles[0].lpszFileName);
    }
    return g_result;
}

// The test's side: what the last call saw, as "key=value" lines, and the next result.
extern "C" __declspec(dllexport) int WINAPI RecordedMail(char* buffer, int size)
{
    const Recorded& r = g_recorded;
    std::string text = "calls=" + std::to_string(r.calls) + "\nsubject=" + r.subject + "\nnote=" + r.noteText +
                       "\nrecipients=" + std::to_string(r.recipientCount) +
                       "\nclass=" + std::to_string(r.recipientClass) + "\nname=" + r.recipientName +
                       "\naddress=" + r.recipientAddress + "\nfiles=" + std::to_string(r.fileCount) +
                       "\nposition=" + std::to_string(static_cast<long>(r.position)) + "\npath=" + r.attachmentPath +
                       "\nfile=" + r.attachmentName + "\nflags=" + std::to_string(r.flags) +
                       "\nsession=" + std::to_string(r.session) + "\n";
    lstrcpynA(buffer, text.c_str(), size);
    return static_cast<int>(text.size());
}

extern "C" __declspec(dllexport) void WINAPI SetMailResult(ULONG result)
{
    g_result = result;
    g_recorded = Recorded();
}
