// Resource ids of the dialog shown when an exception reaches the top of a thread unhandled.
#pragma once

#define IDD_EXCEPTION_DIALOG 213
#define IDC_EXCEPTION_TEXT 1248
