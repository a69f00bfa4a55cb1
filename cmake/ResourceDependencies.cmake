# The files a resource script is made from. windres writes no dependency file, so on its own an
# incremental build keeps a resource object made from an old bitmap, icon, cursor or PNG (or from
# an old resource header) after the file changes. reelmill_resource_dependencies(), called once all
# targets exist, gives every .rc source of every target OBJECT_DEPENDS on:
#   - the files its resource statements name (`IDB_PLAY BITMAP "images/play.bmp"`, `1 24 "x.manifest"`),
#   - the files it #includes, and what those scripts and headers name and include in turn.
# The scanned scripts and headers re-run the configuration when they change, so an image that a
# script starts to name is a dependency from the next build on.
#
# A name is looked for as windres and its preprocessor look for it: beside the file that names it,
# beside the compiled script, then in the include root (the repository root). A resource file found
# nowhere stops the configuration, naming the script and the file; an #include found nowhere is a
# system header (<windows.h>) and is passed over.

# A resource statement naming a file: `<name or number> <type or number> [memory flags] "<file>"`.
# Statements with commas (controls, FONT, VALUE) and two-word ones (CAPTION "...", string table
# entries) are not of this form.
set(_rc_word "([A-Za-z_][A-Za-z0-9_]*|[0-9]+)")
set(_rc_flags "([ \t]+(PRELOAD|LOADONCALL|FIXED|MOVEABLE|DISCARDABLE|PURE|IMPURE|SHARED|NONSHARED))*")
set(REELMILL_RC_FILE_STATEMENT "^[ \t]*${_rc_word}[ \t]+${_rc_word}${_rc_flags}[ \t]+\"([^\"]+)\"[ \t]*(//.*)?$")

# <out>: the first of <dirs> that holds <name>, as an absolute path, or "" when none does.
function(_reelmill_rc_find out name)
  set(found "")
  foreach(dir IN LISTS ARGN)
    get_filename_component(candidate "${name}" ABSOLUTE BASE_DIR "${dir}")
    if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
      set(found "${candidate}")
      break()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# <out_inputs>: every file <rc> is made from; <out_scanned>: <rc> and the scripts and headers read.
function(_reelmill_rc_inputs rc out_inputs out_scanned)
  get_property(known GLOBAL PROPERTY "REELMILL_RC_INPUTS:${rc}" SET)
  if(known)
    get_property(inputs GLOBAL PROPERTY "REELMILL_RC_INPUTS:${rc}")
    get_property(scanned GLOBAL PROPERTY "REELMILL_RC_SCANNED:${rc}")
  else()
    get_filename_component(script_dir "${rc}" DIRECTORY)
    set(inputs)
    set(scanned)
    set(pending "${rc}")
    while(pending)
      list(POP_FRONT pending file)
      if(file IN_LIST scanned)
        continue()
      endif()
      list(APPEND scanned "${file}")
      get_filename_component(file_dir "${file}" DIRECTORY)
      set(is_script FALSE)
      if(file MATCHES "\\.rc$")
        set(is_script TRUE)
      endif()
      file(STRINGS "${file}" lines)
      foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
          _reelmill_rc_find(found "${CMAKE_MATCH_1}" "${file_dir}" "${script_dir}" "${CMAKE_SOURCE_DIR}")
          if(found)
            list(APPEND inputs "${found}")
            list(APPEND pending "${found}")
          endif()
        elseif(is_script AND line MATCHES "${REELMILL_RC_FILE_STATEMENT}")
          set(name "${CMAKE_MATCH_5}")
          _reelmill_rc_find(found "${name}" "${file_dir}" "${script_dir}" "${CMAKE_SOURCE_DIR}")
          if(NOT found)
            set(looked "${file_dir}" "${script_dir}" "${CMAKE_SOURCE_DIR}")
            list(REMOVE_DUPLICATES looked)
            list(JOIN looked ", " looked)
            message(FATAL_ERROR "${file}: the resource file \"${name}\" is not there (looked in ${looked})")
          endif()
          list(APPEND inputs "${found}")
        endif()
      endforeach()
    endwhile()
    list(REMOVE_DUPLICATES inputs)
    set_property(GLOBAL PROPERTY "REELMILL_RC_INPUTS:${rc}" "${inputs}")
    set_property(GLOBAL PROPERTY "REELMILL_RC_SCANNED:${rc}" "${scanned}")
  endif()
  set(${out_inputs} "${inputs}" PARENT_SCOPE)
  set(${out_scanned} "${scanned}" PARENT_SCOPE)
endfunction()

# <out>: the targets defined in <dir> and in the folders below it.
function(_reelmill_targets_below dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _reelmill_targets_below("${subdir}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(reelmill_resource_dependencies)
  _reelmill_targets_below("${CMAKE_SOURCE_DIR}" targets)
  set(all_scanned)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(target_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.rc$" OR source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(rc "${source}" ABSOLUTE BASE_DIR "${target_dir}")
      _reelmill_rc_inputs("${rc}" inputs scanned)
      # Source properties belong to the folder that adds the source: a script that two folders
      # compile gets the property in each.
      set_property(SOURCE "${rc}" DIRECTORY "${target_dir}" PROPERTY OBJECT_DEPENDS "${inputs}")
      list(APPEND all_scanned ${scanned})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES all_scanned)
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${all_scanned})
endfunction()
