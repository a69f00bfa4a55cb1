// Resource ids of the document and MDI tests.
#pragma once
#define IDR_HOST_FRAME 300
#define IDR_REPORT 301
#define ID_REPORT_REFRESH 32801
#define ID_REPORT_STAMP 32802
