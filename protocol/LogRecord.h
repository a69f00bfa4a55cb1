#pragma once
// One log line as it travels to the log viewer by WM_COPYDATA (10,244 bytes, little-endian).
#include <windows.h>
#include <cstdint>

enum
{
    LOG_LEVEL_INFO = 0,    // ordinary line, carries its own trailing line feed
    LOG_LEVEL_ERROR = 1,   // a failure
    LOG_LEVEL_CLOSING = 2, // "Abort Normal" / "Abort By Unknow Error": the viewer confirms with its end event
    LOG_LEVEL_ENCODER = 3  // text relayed unchanged from an encoder process
};

const int LOG_TEXT_CHARS = 5120; // including the terminator
const int LOG_TEXT_MAX_LENGTH = LOG_TEXT_CHARS - 1;

struct struCLogRecord
{
    int32_t m_nLevel;
    wchar_t m_szText[LOG_TEXT_CHARS];
};
static_assert(sizeof(wchar_t) == 2, "log text is UTF-16");
static_assert(sizeof(struCLogRecord) == 10244, "the log record is a fixed wire format");

// Sent to the viewer's window without data: it answers with the number of records it has taken
// since it started. A send that ended at its bound may have been taken or not (the system may drop
// a message not yet taken when its sender stops waiting); the viewer handles messages in the order
// they were sent, so this answer tells which, and a line is neither lost nor written twice.
const UINT LOG_VIEWER_TAKEN_QUERY = WM_APP + 1;

// Named objects shared with the log viewer process.
#define LOG_VIEWER_WINDOW_TEXT L"VQLogAPP"
#define LOG_VIEWER_INIT_EVENT L"VQLogAppInitEvent"
#define LOG_VIEWER_END_EVENT L"VQLogAppVQVideoConvertEndEvent"
#define LOG_VIEWER_EXE L"VQLog.exe"
