# An incremental build rebuilds a resource object when a file it is made from changes: a bitmap
# the script names, a file an included script names, a header it includes, and an image the script
# starts to name after it was first built; a named file that is missing stops the build. Builds a
# copy of fixtures/resources with the cross toolchain and reads the resource object's strings:
#   cmake -DREELMILL_ROOT=<repository> -DFIXTURE=<fixture folder> -DWORK=<scratch folder>
#         -DGENERATOR=<generator> -DMAKE_PROGRAM=<its build tool> -P CheckResourceRebuild.cmake
cmake_minimum_required(VERSION 3.21)
foreach(argument REELMILL_ROOT FIXTURE WORK GENERATOR MAKE_PROGRAM)
  if(NOT ${argument})
    message(FATAL_ERROR "CheckResourceRebuild: pass -D${argument}=...")
  endif()
endforeach()

# Each run has a folder of its own in WORK, removed once it passed: runs may go side by side (the
# flake hunt), and a failed one is left to look at.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND mktemp -d ${WORK}/run.XXXXXX RESULT_VARIABLE result OUTPUT_VARIABLE run_folder
                ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "no work folder in ${WORK}: ${error}")
endif()
set(source ${run_folder}/source)
set(build ${run_folder}/build)
file(COPY ${FIXTURE}/ DESTINATION ${source})

execute_process(COMMAND ${CMAKE_COMMAND} -S ${source} -B ${build} -G ${GENERATOR}
                        -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DREELMILL_ROOT=${REELMILL_ROOT}
                        -DCMAKE_TOOLCHAIN_FILE=${REELMILL_ROOT}/cmake/mingw-w64.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring the fixture failed:\n${output}")
endif()

# Builds; <out> is the build tool's output.
function(build_fixture out)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the fixture failed:\n${output}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The resource object holds <marker>.
function(expect_in_object step marker)
  file(GLOB_RECURSE objects ${build}/*.rc.res)
  list(LENGTH objects count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${step}: expected one resource object, found: ${objects}")
  endif()
  file(STRINGS ${objects} found REGEX "${marker}")
  if(NOT found)
    file(STRINGS ${objects} versions REGEX "-(one|two)")
    message(FATAL_ERROR "${step}: the resource object lacks \"${marker}\"; it holds: ${versions}")
  endif()
  message(STATUS "${step}: the resource object holds \"${marker}\"")
endfunction()

# Gives <file> of the copied source, just changed, a time past everything the last build wrote, as
# an edit made after the build would have: the file clock moves in steps of a few milliseconds, so
# a file written right after a build can carry the very time of the resource object, and the build
# then sees nothing to do. Waits (bounded) for the clock to pass the build's newest file rather
# than giving the file a time to come: a file dated ahead would make the next builds rebuild the
# object whatever changed, and a dependency that is not followed would go unseen.
function(stamp_after_build file)
  file(GLOB_RECURSE written LIST_DIRECTORIES false ${build}/*)
  # Seconds with nine decimals: equal lengths, so compared as strings.
  execute_process(COMMAND stat -c %.9Y ${written} RESULT_VARIABLE result OUTPUT_VARIABLE times ERROR_VARIABLE error)
  string(REGEX MATCHALL "[0-9]+\\.[0-9]+" times "${times}")
  if(NOT result EQUAL 0 OR NOT times)
    message(FATAL_ERROR "cannot read the times of the build's files: ${error}")
  endif()
  list(SORT times COMPARE NATURAL)
  list(GET times -1 newest)
  foreach(attempt RANGE 1000)
    file(TOUCH ${source}/${file})
    execute_process(COMMAND stat -c %.9Y ${source}/${file} OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(time STRGREATER newest)
      return()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.01)
  endforeach()
  message(FATAL_ERROR "${file}: the file clock did not pass ${newest}, the build's newest time (now ${time})")
endfunction()

# Puts <content file> in place of <file> in the copied source, as an editor or make_images.py
# writing the file after the build would.
function(replace_file file content_file)
  file(COPY_FILE ${content_file} ${source}/${file})
  stamp_after_build(${file})
endfunction()

build_fixture(output)
expect_in_object("first build" "bitmap-one!!")
expect_in_object("first build" "note-one")
expect_in_object("first build" "header-one")

build_fixture(output)
if(output MATCHES "RC object")
  message(FATAL_ERROR "a build with nothing changed rebuilt the resource object:\n${output}")
endif()

replace_file(images/mark.bmp ${FIXTURE}/changed/mark.bmp)
build_fixture(output)
expect_in_object("bitmap named by the script changed" "bitmap-two!!")

file(WRITE ${source}/notes/note.txt "note-two")
stamp_after_build(notes/note.txt)
build_fixture(output)
expect_in_object("file named by the included script changed" "note-two")

file(READ ${source}/FixtureIds.h header)
string(REPLACE "header-one" "header-two" header "${header}")
file(WRITE ${source}/FixtureIds.h "${header}")
stamp_after_build(FixtureIds.h)
build_fixture(output)
expect_in_object("included header changed" "header-two")

file(APPEND ${source}/Fixture.rc "104 BITMAP \"images/extra.bmp\"\n")
stamp_after_build(Fixture.rc)
build_fixture(output)
expect_in_object("script names a new bitmap" "extra-one!!!")
replace_file(images/extra.bmp ${FIXTURE}/changed/extra.bmp)
build_fixture(output)
expect_in_object("newly named bitmap changed" "extra-two!!!")

# A file the script names that is not there stops the build, naming the script and the file.
file(APPEND ${source}/Fixture.rc "105 BITMAP \"images/missing.bmp\"\n")
stamp_after_build(Fixture.rc)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}") # CMake wraps its messages
if(result EQUAL 0 OR NOT flat MATCHES "Fixture\\.rc: the resource file \"images/missing\\.bmp\" is not there")
  message(FATAL_ERROR "a script naming a missing file: expected the build to fail naming it, got:\n${output}")
endif()
message(STATUS "missing file: the build stops naming it")
file(REMOVE_RECURSE ${run_folder})
