# Checks that each image's sections start on page boundaries of its file (a file alignment of
# 4096 bytes), so that Wine maps them from the file instead of reading them in at each start:
#   cmake -DOBJDUMP=<objdump> -DIMAGES="<a.exe;b.dll>" -P cmake/CheckImageAlignment.cmake
# Each fault is listed on a line of its own ("<image>: <what>"), then the script fails.
cmake_minimum_required(VERSION 3.20)
if(NOT OBJDUMP OR NOT IMAGES)
  message(FATAL_ERROR "CheckImageAlignment: pass -DOBJDUMP=<objdump> and -DIMAGES=<images>")
endif()

set(faults 0)
foreach(image IN LISTS IMAGES)
  execute_process(COMMAND ${OBJDUMP} -p ${image} OUTPUT_VARIABLE headers RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT headers MATCHES "\nFileAlignment[ \t]+([0-9a-fA-F]+)")
    message("${image}: no file alignment in its headers")
    math(EXPR faults "${faults} + 1")
  elseif(NOT CMAKE_MATCH_1 STREQUAL "00001000")
    message("${image}: file alignment 0x${CMAKE_MATCH_1}, not 0x00001000")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "Image alignment check failed: ${faults} faults")
endif()
message("Image alignment check passed")
