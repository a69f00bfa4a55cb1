#pragma once
// Resource ids of the movie editor's crop page (template 208) and its arrow icons.
#define IDD_CROP_SETTING 208
#define IDC_CROP_ENABLE 1243
#define IDC_CROP_RESET 1183
#define IDC_CROP_TOP_UP 1184
#define IDC_CROP_TOP_DOWN 1185
#define IDC_CROP_BOTTOM_UP 1186
#define IDC_CROP_BOTTOM_DOWN 1187
#define IDC_CROP_LEFT_RIGHT 1188
#define IDC_CROP_LEFT_LEFT 1189
#define IDC_CROP_RIGHT_RIGHT 1190
#define IDC_CROP_RIGHT_LEFT 1191
#define IDC_CROP_ASPECT 1195

#define IDI_CROP_UP 1198
#define IDI_CROP_DOWN 1199
#define IDI_CROP_LEFT 1200
#define IDI_CROP_RIGHT 1201
