#pragma once
// Ids of the burn DVD folder dialog (template 179) and of its images, shared by its resource
// script and code.

#define IDD_BURN_DVD_MOVIE 179

// Button icons and the help tip's footer image.
#define IDI_BURN_DVD_BURN 180
#define IDI_BURN_DVD_CANCEL 181
#define IDI_BURN_DVD_BROWSE 182
#define IDB_BURN_DVD_HELP 187
#define IDI_BURN_DVD_DRIVE_INFO 895
#define IDI_BURN_DVD_REFRESH 896

// Lists.
#define IDC_BURN_DVD_ENGINE 1018
#define IDC_BURN_DVD_WRITER 1019
#define IDC_BURN_DVD_SPEED 1205

// Captions.
#define IDC_BURN_DVD_ENGINE_CAPTION 1109
#define IDC_BURN_DVD_WRITER_CAPTION 1110
#define IDC_BURN_DVD_LABEL_CAPTION 1111
#define IDC_BURN_DVD_SPEED_CAPTION 1204
#define IDC_BURN_DVD_FOLDER_CAPTION 1206

// Fields and buttons.
#define IDC_BURN_DVD_BURN 1132
#define IDC_BURN_DVD_FOLDER 1133
#define IDC_BURN_DVD_BROWSE 1134
#define IDC_BURN_DVD_DISC_LABEL 1135
#define IDC_BURN_DVD_REFRESH 1136
#define IDC_BURN_DVD_DRIVE_INFO 1159

// The disc information and the hint.
#define IDC_BURN_DVD_DISC_INFO_CAPTION 1500
#define IDC_BURN_DVD_DISC_INFO 1501
#define IDC_BURN_DVD_HINT 1502
