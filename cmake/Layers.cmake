# The layers of the source tree, as data: which folder may include headers of which other folder,
# and which headers are private to their folder. cmake/CheckLayers.cmake checks every #include of
# the tree against this (the test layers_source_tree in tests/build); a new folder, a new
# dependency or the end of an exception is one line here.
#
# From the bottom: platform/mfc; core and protocol; widgets; profiles, editor, dvd, portable; app.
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
  resources app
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
set(REELMILL_USES_app platform/mfc protocol core sdk resources ${REELMILL_WIDGETS} profiles editor dvd portable)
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

# Known exceptions, "<including file>:<included file>", each with its reason. None today.
set(REELMILL_LAYER_EXCEPTIONS)
