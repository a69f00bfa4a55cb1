// Resource ids of the notice that the Windows Media Format runtime is missing.
#pragma once

#define IDD_DOWNLOAD_WMFSDK 163
#define IDC_WMFSDK_LINK 1061
#define IDC_WMFSDK_OK 107
#define IDC_WMFSDK_CANCEL_COMMAND 1060
