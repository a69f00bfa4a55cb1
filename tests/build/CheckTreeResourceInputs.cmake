# The program's own resource scripts are rebuilt when their images change: in the configured
# build tree (Ninja), each sample file below is an input of the resource object named with it.
# The samples cover a file named by the compiled script, one named by a script it includes, one
# named from the repository root, one named with "../", and a header of an included script.
#   cmake -DSOURCE_TREE=<repository> -DBUILD_TREE=<build folder> -DMAKE_PROGRAM=<ninja>
#         -P CheckTreeResourceInputs.cmake
cmake_minimum_required(VERSION 3.20)
foreach(argument SOURCE_TREE BUILD_TREE MAKE_PROGRAM)
  if(NOT ${argument})
    message(FATAL_ERROR "CheckTreeResourceInputs: pass -D${argument}=...")
  endif()
endforeach()

# <file> <resource object it must be an input of, as the end of its path>
set(SAMPLES
  resources/images/play.bmp "app/CMakeFiles/Reelmill.dir/__/resources/Reelmill.rc.res"
  resources/icons/menu_arrow.png "app/CMakeFiles/Reelmill.dir/__/resources/Reelmill.rc.res"
  resources/images/help_tip.bmp "app/CMakeFiles/Reelmill.dir/dialogs/BurnDVDMovieDlg.rc.res"
  resources/images/hand.cur "tests/editor/CMakeFiles/editor_window_tests.dir/WindowTestResources.rc.res"
  app/dialogs/VQAboutIds.h "app/CMakeFiles/Reelmill.dir/program/ApplicationServices.rc.res")
set(failures 0)
while(SAMPLES)
  list(POP_FRONT SAMPLES file object)
  execute_process(COMMAND ${MAKE_PROGRAM} -C ${BUILD_TREE} -t query ${SOURCE_TREE}/${file}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REPLACE "." "\\." pattern "${object}")
  if(NOT result EQUAL 0 OR NOT output MATCHES "outputs:\n(    [^\n]*\n)*    ${pattern}\n")
    message("${file} is not an input of ${object}:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endwhile()
if(failures)
  message(FATAL_ERROR "Resource input check failed: ${failures} files")
endif()
message(STATUS "every sample is an input of its resource object")
