#pragma once
// "Settings.ini" beside the executable: read into g_appSetting (and the language file name) when
// the main window initialises, written back when it is destroyed.
#include "core/AppSetting.h"

// Loads every output profile, then "Settings.ini", into g_appSetting.
void LoadSettings();
// Creates "Settings.ini" (UTF-16 with a byte-order mark) when missing and writes every stored key.
void SaveSettings();
