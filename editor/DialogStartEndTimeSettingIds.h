#pragma once
// Resource ids of the movie editor's trim page (template 202).
#define IDD_TRIM_SETTING 202
#define IDC_TRIM_ENABLE 1244
#define IDC_TRIM_START_LABEL 1225
#define IDC_TRIM_START 1092
#define IDC_TRIM_END_LABEL 1226
#define IDC_TRIM_END 1093
#define IDC_TRIM_LENGTH_LABEL 1095
#define IDC_TRIM_LENGTH 1165
#define IDC_TRIM_RESET 1160
