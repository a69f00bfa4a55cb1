#pragma once
// Ids of the drive and disc information dialog (template 186), shared by its resource script and
// code.

#define IDD_DVD_DRIVE_INFO 186

// What the writer reports.
#define IDC_DVD_INFO_DEVICE 1143
#define IDC_DVD_INFO_MAX_READ 1147
#define IDC_DVD_INFO_MAX_WRITE 1148

// The six writable kinds, display only, in this order.
#define IDC_DVD_INFO_DVD_R 1149
#define IDC_DVD_INFO_DVD_RW 1150
#define IDC_DVD_INFO_DVD_R_DL 1151
#define IDC_DVD_INFO_DVD_PLUS_R 1152
#define IDC_DVD_INFO_DVD_PLUS_RW 1153
#define IDC_DVD_INFO_DVD_PLUS_R_DL 1154

// The medium.
#define IDC_DVD_INFO_MEDIUM 1155
#define IDC_DVD_INFO_FREE 1156
#define IDC_DVD_INFO_USED 1157
#define IDC_DVD_INFO_ERASE 1158

// Group boxes and labels.
#define IDC_DVD_INFO_DEVICE_GROUP 1216
#define IDC_DVD_INFO_DISC_GROUP 1217
#define IDC_DVD_INFO_DEVICE_LABEL 1218
#define IDC_DVD_INFO_MAX_READ_LABEL 1219
#define IDC_DVD_INFO_MAX_WRITE_LABEL 1220
#define IDC_DVD_INFO_SUPPORT_LABEL 1221
#define IDC_DVD_INFO_MEDIUM_LABEL 1222
#define IDC_DVD_INFO_FREE_LABEL 1223
#define IDC_DVD_INFO_USED_LABEL 1224
