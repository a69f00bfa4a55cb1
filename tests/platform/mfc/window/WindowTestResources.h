/*
 * Defines plain preprocessor numbers that a resource script and C++ code can both include; the
 * three radio ids run consecutively, as range calls such as CheckRadioButton need.
 */
#pragma once
// Resource ids of the window-layer tests.
#define IDD_DATA 200
#define IDD_KEYS 201
#define IDC_TEXT 1001
#define IDC_INT 1002
#define IDC_UINT 1003
#define IDC_LONG 1004
#define IDC_DWORD 1005
#define IDC_DOUBLE 1006
#define IDC_CHECK 1007
#define IDC_RADIO1 1008
#define IDC_RADIO2 1009
#define IDC_RADIO3 1010
#define IDC_COMBO_LIST 1011
#define IDC_COMBO_EDIT 1012
#define IDC_LIST 1013
#define IDC_SLIDER 1014
#define IDC_LIST_STRING 1015
#define IDC_KEY_EDIT 1020
#define IDC_TIP_FIRST 1030
#define IDC_TIP_SECOND 1031
#define IDC_TIP_NONE 1032
