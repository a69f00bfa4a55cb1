#pragma once
// Resource ids of the folder picker, its history combo's toolbar and the shell folder tree. The
// resources themselves are in OXFolderPicker.rc, which every program using them links.

// The history combo's toolbar (bitmap and toolbar) and its commands with their strings
#define IDR_OXHISTORY_COMBO_TOOLBAR 28022
#define ID_OXHISTORY_COMBO_ADD 26391
#define ID_OXHISTORY_COMBO_DELETE 26392
#define ID_OXHISTORY_COMBO_BROWSE 26393
#define ID_OXHISTORY_COMBO_RESERVED1 26394
#define ID_OXHISTORY_COMBO_RESERVED2 26395

// The folder picker dialog and its controls
#define IDD_OXFOLDERPICKER 28019
#define IDC_OXFOLDERPICKER_FOLDER 26410
#define IDC_OXFOLDERPICKER_TREE 26411
#define IDC_OXFOLDERPICKER_OPEN 26412
#define IDC_OXFOLDERPICKER_POPUP_MENU 26413
#define IDC_OXFOLDERPICKER_ONLY_FILE_SYSTEM 26414
#define IDC_OXFOLDERPICKER_SHOW_FILES 26415
#define IDC_OXFOLDERPICKER_NOTIFY_ERRORS 26416
#define IDC_OXFOLDERPICKER_DESKTOP_ITEM 26417
#define IDC_OXFOLDERPICKER_REFRESH 26418

// Strings: the picker's default caption, the tree's window text, the parts of the title, and the
// tree's "Desktop" item
#define IDS_OXFOLDERPICKER_CAPTION 26622
#define IDS_OXFOLDERPICKER_TREE_TEXT 26962
#define IDS_OXFOLDERPICKER_ROOT_PREFIX 26963
#define IDS_OXFOLDERPICKER_DESKTOP 26964
#define IDS_OXFOLDERPICKER_DESKTOP_ITEM 27003
