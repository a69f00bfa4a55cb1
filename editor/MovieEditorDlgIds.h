#pragma once
// Resource ids of the movie editor's window (template 172): controls, button bitmaps and the tab
// strip. The play, pause, stop and snapshot bitmaps and the hand cursor are the main window's
// (resources/resource.h).
#define IDD_MOVIE_EDITOR 172

#define IDC_EDITOR_PREVIEW 1082
#define IDC_EDITOR_PANEL 1247
#define IDC_EDITOR_SLIDER 1089
#define IDC_EDITOR_TIME 1164
#define IDC_EDITOR_PLAY 1161
#define IDC_EDITOR_STOP 1165
#define IDC_EDITOR_MARK_IN 1162
#define IDC_EDITOR_MARK_OUT 1163
#define IDC_EDITOR_CAPTURE 1227
#define IDC_EDITOR_TABS 1236
#define IDC_EDITOR_OK 1086
#define IDC_EDITOR_CANCEL 1075

// Button looks: pointer over, pointer away, disabled.
#define IDB_EDIT_PLAY_IN 196
#define IDB_EDIT_PLAY_DISABLED 195
#define IDB_EDIT_PAUSE_IN 192
#define IDB_EDIT_PAUSE_DISABLED 198
#define IDB_EDIT_MARKIN_IN 194
#define IDB_EDIT_MARKIN_OUT 189
#define IDB_EDIT_MARKIN_DISABLED 193
#define IDB_EDIT_MARKOUT_IN 190
#define IDB_EDIT_MARKOUT_OUT 188
#define IDB_EDIT_MARKOUT_DISABLED 191
#define IDB_EDIT_CAPTURE_IN 199
// The tab strip: one bitmap per selected tab, consecutive from the first.
#define IDB_EDIT_TABS 203
#define IDB_EDIT_TABS_CROP 204
#define IDB_EDIT_TABS_WATERMARK 205
