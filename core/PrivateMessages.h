#pragma once
// The program's private window messages: one table for every window that sends or handles them.
// Send: the sender waits and pointers may point into its stack frame (valid during the call only).
// Post: pointed-to data outlives the call; who frees it is noted per message.
// Parameters not mentioned are 0; handlers return 0 unless noted. A "row" is an index into the
// main window's source array; handlers check it and ignore a row outside the array.
#include <windows.h>

// ---- WM_USER range ----
// Add-files worker -> main window, Send. wParam: struCRowText* from new; lParam: the new source's
// record (struCSourceInfo* from new), which the receiver names and appends to its array before the
// row. The receiver owns both and returns 1; a 0 (the window is gone) leaves them to the sender.
#define WM_ADD_SOURCE_ROW (WM_USER + 0x65)
// Add-files worker -> main window, Send: (re)create the busy window / close and delete it.
// WM_SHOW_LOADING's wParam 1: an add's window, which offers Cancel (0: Start's checks); lParam 1: it leaves the
// main window enabled.
#define WM_SHOW_LOADING (WM_USER + 0x66)
#define WM_HIDE_LOADING (WM_USER + 0x67)
// Job dispatcher thread -> main window, Post, when the job ends: end-of-job steps.
#define WM_JOB_FINISHED (WM_USER + 0x6A)
// Burning service -> its notify window, Post. wParam: CStringList* of writer names, new per post;
// the receiver that handles it deletes the list (see DeleteBurnDeviceList).
#define WM_BURN_DEVICE_LIST (WM_USER + 0x6E)
// Burning service -> its notify window, Post. wParam: const wchar_t* progress text (see
// struCBurnProgressText: a copy owned by the message); lParam: percent 0-100.
#define WM_BURN_PROGRESS (WM_USER + 0x70)
// Floating progress window (burning) -> its owner, Send, after the user confirmed: abort the burn once.
#define WM_BURN_USER_STOP (WM_USER + 0x71)

// ---- WM_APP range ----
// Burn dialog's HTML tooltip -> burn dialog, Send. wParam: link message text (tooltip's); result 1.
#define WM_HELP_LINK_CLICKED (WM_APP + 0x75)
// Encoder client -> pool owner, Send. wParam: struCProgressInfo* in the sender's frame.
#define WM_ENCODER_PROGRESS (WM_APP + 0x76)
// Movie editor -> trim page, Send. wParam: seconds.
#define WM_TRIM_START_CHANGED (WM_APP + 0x77)
#define WM_TRIM_END_CHANGED (WM_APP + 0x78)
// Movie editor -> trim page (wParam length in seconds); trim page reset -> movie editor (wParam 0).
#define WM_TRIM_LENGTH_CHANGED (WM_APP + 0x79)
// Movie editor -> crop page, Send. wParam: crop width, lParam: crop height (source pixels).
#define WM_CROP_ASPECT (WM_APP + 0x7A)
// Crop page -> parent (movie editor), Send. wParam: 0-7 edge moves, 8 reset.
#define WM_CROP_COMMAND (WM_APP + 0x7B)
// Watermark page -> parent (movie editor), Send. wParam: 0-100.
#define WM_WATERMARK_TRANSPARENCY (WM_APP + 0x7E)
#define WM_WATERMARK_IMAGE_SIZE (WM_APP + 0x7F)
// Edit panel -> movie editor, Send. wParam: transparency x 100, lParam: scale x 100.
#define WM_OVERLAY_IMAGE_SELECTED (WM_APP + 0x80)
// Edit panel -> movie editor, Send. wParam: grabbed frame width, lParam: its height.
#define WM_OVERLAY_CANVAS_SIZE (WM_APP + 0x81)
// Watermark page -> parent (movie editor), Send.
#define WM_WATERMARK_ADD_TEXT (WM_APP + 0x85)
#define WM_WATERMARK_DEL_TEXT (WM_APP + 0x86)
#define WM_WATERMARK_ADD_IMAGE (WM_APP + 0x87)
#define WM_WATERMARK_DEL_IMAGE (WM_APP + 0x88)
// File grid -> parent (main window), Send. wParam: row. Result: the source's audio-track count,
// 0 for a row outside the array.
#define WM_GET_AUDIO_TRACK_COUNT (WM_APP + 0x89)
// File grid pop-up -> parent (main window), Post. wParam: row, lParam: track index from 0.
#define WM_SET_AUDIO_TRACK (WM_APP + 0x8A)
// Main window -> itself, Post, from its initialisation: start the log viewer.
#define WM_START_LOG_VIEWER (WM_APP + 0x8B)
// File grid -> parent (main window), Post. wParam: row.
#define WM_SHOW_MEDIA_INFO (WM_APP + 0x8C)
// File grid / main window -> main window, Post. wParam: row or -1 for none.
#define WM_SOURCE_SELECTED (WM_APP + 0x8D)
// Encoder client -> pool owner, Send. wParam: struCPlayerInfo* in the sender's frame.
#define WM_PLAYER_REPORT (WM_APP + 0x8E)
// Main window -> itself, Post. wParam: 520-byte heap buffer with the snapshot path; the receiver frees it.
#define WM_SNAPSHOT_SAVED (WM_APP + 0x8F)
// Output-folder edit -> parent, Post, after a folder was picked; the new folder is the edit's text.
#define WM_OUTPUT_FOLDER_CHANGED (WM_APP + 0x90)
// Profile list -> parent (profile pop-up), Send. wParam: list control id, lParam: hot row.
#define WM_PROFILE_LIST_HOT (WM_APP + 0x91)
// Profile pop-up -> owner button, Post: hide the pop-up.
#define WM_PROFILE_MENU_CLOSE (WM_APP + 0x92)
// Profile list -> pop-up (Send, wParam list id, lParam row); pop-up -> owner button (Send);
// profile button -> parent (Post) after it changed the current profile.
#define WM_PROFILE_SELECTED (WM_APP + 0x93)
// Floating progress window (converting mode) -> owner, Send, after the user confirmed.
#define WM_CANCEL_CONVERT (WM_APP + 0x94)
// Burn and customisation dialogs -> themselves.
#define WM_REFRESH_WRITER_LIST (WM_APP + 0x96)
#define WM_REFRESH_DISC_INFO (WM_APP + 0x97)
// Refresh timer / job dispatcher -> main window, Post: rewrite every row.
#define WM_REFRESH_SOURCES (WM_APP + 0x98)
// Encoder client -> pool owner, Send, when its process fails while playing.
#define WM_PLAYER_FAILED (WM_APP + 0x99)
// Movie editor -> itself, Post, at the end of its initialisation.
#define WM_MOVIEEDIT_START_PREVIEW (WM_APP + 0x9A)
// Log viewer wait worker -> main window, Post: the viewer signalled, ended or was given up on.
#define WM_LOG_VIEWER_READY (WM_APP + 0x9B)
// Main window -> itself, Post, from its initialisation: the start-up work that waits until the
// window shows.
#define WM_STARTUP_DEFERRED (WM_APP + 0x9C)
// Add or drop worker (as its last step) or the Start command (after its checks) -> main window,
// Post: the drops that waited for the state that held them are taken when the window's state lets
// them.
#define WM_TAKE_DEFERRED_DROPS (WM_APP + 0x9D)

// ---- Taskbar pop-up ----
// CTaskbarNotifier -> owner, Post, on a left-button release over it.
#define WM_NOTIFIER_CLICKED (WM_USER + 0x84B)

static_assert(WM_ADD_SOURCE_ROW == 0x465 && WM_BURN_USER_STOP == 0x471, "WM_USER range");
static_assert(WM_HELP_LINK_CLICKED == 0x8075 && WM_MOVIEEDIT_START_PREVIEW == 0x809A, "WM_APP range");
static_assert(WM_NOTIFIER_CLICKED == 0xC4B, "taskbar pop-up");

// Registered messages of the movie editor's range slider (sent to its parent; wParam: thumb
// 1 in-point, 2 out-point, 4 position marker).
#define RANGE_CHANGING_MESSAGE_NAME L"RANGE_CHANGING{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CMovieEditSlider"
#define RANGE_CHANGED_MESSAGE_NAME L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CF}CMovieEditSlider"
