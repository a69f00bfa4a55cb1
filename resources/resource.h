// Resource ids of the program's templates, icons and controls.
#pragma once

#define IDR_MAINFRAME 128

// Strings: the caption of the output-folder edits' folder browsing
#define IDS_BROWSE_FOR_DIRECTORY 26582

// Bitmap of the font list's type images (not TrueType, TrueType)
#define IDB_OXLB_FONTTYPE 26360

// The properties window's toolbar (bitmap and toolbar) and its two commands with their strings
#define IDR_OXPROPERTIES_TOOLBAR 28134
#define ID_OXPROPERTIES_CATEGORIZED 28135
#define ID_OXPROPERTIES_ALPHABETIC 28136

// Bitmaps (in = pointer over, out = normal), icons and the hand cursor of the main window
#define IDB_START_OUT 130
#define IDB_START_IN 131
#define IDB_START_DISABLED 132
#define IDR_HAND_CURSOR 133
// The overlay edit panel's cursor over a text (over an image it is the hand cursor)
#define IDR_MOVE_CURSOR 212
// The Start button while a job runs (it then stops the job)
#define IDB_STOP_JOB_OUT 897
#define IDB_STOP_JOB_IN 898
#define IDB_STOP_JOB_DISABLED 899
#define IDB_ABOUT_OUT 134
#define IDB_ABOUT_IN 135
#define IDB_ABOUT_DISABLED 136
#define IDB_HELP_OUT 143
#define IDB_HELP_IN 144
#define IDB_HELP_DISABLED 145
#define IDB_HOME_OUT 146
#define IDB_HOME_IN 147
#define IDB_HOME_DISABLED 148
#define IDI_ADD_FILES 152
#define IDI_EDIT_MOVIE 153
#define IDI_DELETE_FILE 154
#define IDI_MOVE_DOWN 155
#define IDI_MOVE_UP 156
#define IDI_OUTPUT_FOLDER 158
#define IDB_STOP_PLAY 167
#define IDB_PAUSE 168
#define IDB_PLAY 169
#define IDB_SNAPSHOT 175
#define IDB_PSP_OUT 176
#define IDB_PSP_IN 177
#define IDB_PSP_DISABLED 178
// The preview buttons' disabled looks (their third bitmaps).
#define IDB_PLAY_DISABLED 179
#define IDB_PAUSE_DISABLED 180
#define IDB_STOP_PLAY_DISABLED 181
#define IDB_SNAPSHOT_DISABLED 182
// The preview's play, pause and stop buttons held down.
#define IDB_PLAY_PRESSED 230
#define IDB_PAUSE_PRESSED 231
#define IDB_STOP_PLAY_PRESSED 232
#define IDB_BURN_DISABLED 183
#define IDB_BURN_OUT 184
#define IDB_BURN_IN 185
#define IDB_NOTIFIER_SKIN 214
#define IDB_SETTINGS_OUT 220
#define IDB_SETTINGS_IN 221
#define IDB_SETTINGS_DISABLED 222

// Dialog templates
#define IDD_REELMILL_DIALOG 102
#define IDD_LOADING_DIALOG 105
#define IDD_PROGRESS_DIALOG 106

// Main window (102)
#define IDC_FILE_GRID 1000
#define IDC_ADD_FILES 1001
#define IDC_DELETE_FILE 1002
#define IDC_MOVE_UP 1003
#define IDC_MOVE_DOWN 1004
#define IDC_EDIT_MOVIE 1005
#define IDC_ABOUT 1006
#define IDC_HELP_BUTTON 1007
#define IDC_HOME_PAGE 1008
#define IDC_MAIN_DEFAULT_COMMAND 1010
#define IDC_OUTPUT_FOLDER 1028
#define IDC_OPEN_OUTPUT_FOLDER 1029
#define IDC_START 1031
#define IDC_AUDIO_STREAM 1033
#define IDC_QUICK_SETTING 1039
#define IDC_CUSTOMIZE_PROFILE 1043
#define IDC_PLAY 1044
#define IDC_STOP_PLAY 1045
#define IDC_PREVIEW_POSITION 1047
#define IDC_PREVIEW_PICTURE 1048
#define IDC_SNAPSHOT 1050
#define IDC_OUTPUT_FORMAT_LABEL 1096
#define IDC_AUDIO_STREAM_LABEL 1097
#define IDC_PSP_MANAGER 1120
#define IDC_GENERAL_SETTINGS 1121
#define IDC_BURN_EXISTING_DVD 1122
#define IDC_TIME_EDIT 1125
#define IDC_PROFILE_SETTINGS_LABEL 1127
#define IDC_OUTPUT_FOLDER_LABEL 1128
#define IDC_EMPTY_LIST_PICTURE 1167
#define IDC_PAUSE_JOB 1168
#define IDC_STOP_JOB 1169
#define IDC_LANGUAGE_LABEL 1207
#define IDC_LANGUAGE 1208
#define IDC_OUTPUT_SETTINGS_GROUP 1235
#define IDC_PROFILE_BUTTON 1250

// Busy window (105)
#define IDC_LOADING_TEXT 1058

// Progress window (106)
#define IDC_PROGRESS_STATUS 1059
#define IDC_PROGRESS_BAR 1063
#define IDC_PROGRESS_CANCEL 1064
