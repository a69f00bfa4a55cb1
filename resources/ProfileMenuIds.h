// Resource ids of the profile chooser: the profile menu's template and lists, and the PNG icons
// that the profile button and the menu draw.
#pragma once

#define IDD_PROFILE_MENU 216

// Profile menu (216): its two lists, created at initialisation.
#define IDC_PROFILE_CATEGORY_LIST 1259
#define IDC_PROFILE_LIST 1260

// Category icons, 16 x 16, one per standard category: 1261 + category id.
#define IDB_CATEGORY_ICON_FIRST 1261
#define PROFILE_CATEGORY_ICON_COUNT 18
// The arrow at the right of a category row, 10 x 10.
#define IDB_PROFILE_MENU_ARROW 1279
// Profile icons, 35 x 35: 1300 + the profile's icon index.
#define IDB_PROFILE_ICON_FIRST 1300
#define PROFILE_ICON_COUNT 72
