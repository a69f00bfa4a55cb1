// Resource ids of the program's templates, icons and controls.
#pragma once

#define IDR_MAINFRAME                   128

// Dialog templates
#define IDD_REELMILL_DIALOG             102
#define IDD_LOADING_DIALOG              105
#define IDD_PROGRESS_DIALOG             106

// Main window (102)
#define IDC_FILE_GRID                   1000
#define IDC_ADD_FILES                   1001
#define IDC_DELETE_FILE                 1002
#define IDC_MOVE_UP                     1003
#define IDC_MOVE_DOWN                   1004
#define IDC_EDIT_MOVIE                  1005
#define IDC_ABOUT                       1006
#define IDC_HELP_BUTTON                 1007
#define IDC_HOME_PAGE                   1008
#define IDC_MAIN_DEFAULT_COMMAND        1010
#define IDC_OUTPUT_FOLDER               1028
#define IDC_OPEN_OUTPUT_FOLDER          1029
#define IDC_START                       1031
#define IDC_AUDIO_STREAM                1033
#define IDC_QUICK_SETTING               1039
#define IDC_CUSTOMIZE_PROFILE           1043
#define IDC_PLAY                        1044
#define IDC_STOP_PLAY                   1045
#define IDC_PREVIEW_POSITION            1047
#define IDC_PREVIEW_PICTURE             1048
#define IDC_SNAPSHOT                    1050
#define IDC_OUTPUT_FORMAT_LABEL         1096
#define IDC_AUDIO_STREAM_LABEL          1097
#define IDC_PSP_MANAGER                 1120
#define IDC_GENERAL_SETTINGS            1121
#define IDC_BURN_EXISTING_DVD           1122
#define IDC_TIME_EDIT                   1125
#define IDC_PROFILE_SETTINGS_LABEL      1127
#define IDC_OUTPUT_FOLDER_LABEL         1128
#define IDC_EMPTY_LIST_PICTURE          1167
#define IDC_PAUSE_JOB                   1168
#define IDC_STOP_JOB                    1169
#define IDC_LANGUAGE_LABEL              1207
#define IDC_LANGUAGE                    1208
#define IDC_OUTPUT_SETTINGS_GROUP       1235
#define IDC_PROFILE_BUTTON              1250

// Busy window (105)
#define IDC_LOADING_TEXT                1058

// Progress window (106)
#define IDC_PROGRESS_STATUS             1059
#define IDC_PROGRESS_BAR                1063
#define IDC_PROGRESS_CANCEL             1064
