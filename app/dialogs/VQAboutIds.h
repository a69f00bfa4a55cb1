// Resource ids of the about box.
#pragma once

#define IDD_VQ_ABOUT 100
#define IDC_ABOUT_VERSION 1076
#define IDC_ABOUT_SUPPORT_LINK 1078
#define IDC_ABOUT_HOME_LINK 1080
#define IDC_ABOUT_ORDER_LINK 1081
#define IDC_ABOUT_NOTICE_1 1214
#define IDC_ABOUT_NOTICE_2 1215
