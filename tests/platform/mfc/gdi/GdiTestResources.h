// Resource ids of the drawing and control tests.
#pragma once
#define IDB_TWO_IMAGES 301
#define IDR_TEST_MENU 302
#define ID_FILE_OPEN 1101
#define ID_FILE_EXIT 1102
#define ID_EDIT_COPY 1201
#define ID_EDIT_PASTE 1202
