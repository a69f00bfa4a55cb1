# The layers of the source tree, as data: which folder may include headers of which other folder,
# and which headers are private to their folder. cmake/CheckLayers.cmake checks every #include of
# the tree against this (the test layers_source_tree in tests/build); a new folder, a new
# dependency or the end of an exception is one line here.
#
# From the bottom: platform/mfc; core and protocol; widgets; profiles, editor, dvd, portable; app.
# The application is layered in turn, by concern: job, encoder and services (apart from each
# other); dialogs; the main window; the program.
# The companions are programs and libraries of their own: they use only protocol. "sdk" stands
# for the public headers of the two imported libraries, which product code may include.

set(REELMILL_SDK_HEADERS
  companions/burner/FoxSDK.h
  companions/skin/SkinMagic.h)

# Every folder that holds code; a file in none of them fails the check.
set(REELMILL_LAYER_FOLDERS
  platform/mfc
  protocol core
  widgets/toolkit widgets/ownerdraw widgets/grid widgets/skin
  profiles editor dvd portable
  resources
  app/job app/encoder app/services app/dialogs app/mainwindow app/program
  companions/burner companions/encoder companions/log_viewer companions/skin)

# REELMILL_USES_<folder>: the folders (besides itself) whose headers it may include.
set(REELMILL_USES_platform/mfc "")
set(REELMILL_USES_protocol "")
set(REELMILL_USES_core platform/mfc protocol sdk)
# The toolkit and the skins are one layer: the cool toolbar paints through its toolbar skin, and
# the skins paint the toolkit's bars.
set(REELMILL_USES_widgets/toolkit platform/mfc protocol core sdk widgets/skin)
set(REELMILL_USES_widgets/ownerdraw platform/mfc protocol core sdk)
set(REELMILL_USES_widgets/grid platform/mfc protocol core sdk)
set(REELMILL_USES_widgets/skin platform/mfc protocol core sdk widgets/toolkit widgets/ownerdraw)
set(REELMILL_WIDGETS widgets/toolkit widgets/ownerdraw widgets/grid widgets/skin)
set(REELMILL_USES_profiles platform/mfc protocol core sdk resources ${REELMILL_WIDGETS})
set(REELMILL_USES_editor platform/mfc protocol core sdk resources ${REELMILL_WIDGETS})
set(REELMILL_USES_dvd platform/mfc protocol core sdk resources ${REELMILL_WIDGETS})
set(REELMILL_USES_portable platform/mfc protocol core sdk resources ${REELMILL_WIDGETS})
set(REELMILL_USES_resources "")
# The application's folders. Every file of app/ lies in one of them; each may use the product
# layers below the application and the application's folders listed with it.
set(REELMILL_BELOW_APP platform/mfc protocol core sdk resources ${REELMILL_WIDGETS} profiles editor dvd portable)
# What a job is made of, without windows: the source record, the source rules and output names,
# the picture geometry and time range of an encode task, the output size estimate.
set(REELMILL_USES_app/job ${REELMILL_BELOW_APP})
# The encoder-process client and the pool of them.
set(REELMILL_USES_app/encoder ${REELMILL_BELOW_APP})
# Services without the main window: update check, taskbar pop-up, single instance, settings file,
# screen-saver hold, GDI+ start-up.
set(REELMILL_USES_app/services ${REELMILL_BELOW_APP})
# The windows the main window opens (customisation, burn, drive, general settings, media
# details, about, notices, progress and busy windows, the movie editor's link) and the one seam
# through which it opens them (MainWindowDialogs.h).
set(REELMILL_USES_app/dialogs ${REELMILL_BELOW_APP} app/job app/encoder)
# The main window: its class in all its files (file list, adding, preview, job start and end,
# encode tasks, log-viewer link, application services), its grid and profile chooser.
set(REELMILL_USES_app/mainwindow ${REELMILL_BELOW_APP} app/job app/encoder app/services app/dialogs)
# The program: the application object, its entry point, the crash reporter (it lets the main
# window's log viewer finish) and the resource scripts linked into Reelmill.exe.
set(REELMILL_USES_app/program ${REELMILL_BELOW_APP} app/job app/encoder app/services app/dialogs app/mainwindow)
set(REELMILL_USES_companions/burner protocol)
set(REELMILL_USES_companions/encoder protocol)
set(REELMILL_USES_companions/log_viewer protocol)
set(REELMILL_USES_companions/skin protocol)

# Headers only their own folder (and its tests) may include.
set(REELMILL_PRIVATE_HEADERS
  platform/mfc/WndThreadState.h
  platform/mfc/MenuTracking.h
  platform/mfc/StringFormat.h
  platform/mfc/TimeFormat.h)

# Known exceptions, "<including file>:<included file>", each with its reason.
# The framework's holds wait for a window's thread within a bound that is kept, with every other
# bound on another process or thread, in one table of plain numbers.
set(REELMILL_LAYER_EXCEPTIONS
  platform/mfc/WindowHolds.cpp:protocol/Bounds.h)
