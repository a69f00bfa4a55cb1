# Compiles help.chm from the HTML sources with chmcmd, in a work folder of the build (chmcmd
# writes beside its project file), and fails on any warning: chmcmd only warns about a topic
# that links to a missing page or picture, and still writes the file.
# Arguments: -DCHMCMD=<compiler> -DSOURCE_DIR=<these sources> -DWORK_DIR=<work folder> -DOUTPUT=<help.chm>
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB sources ${SOURCE_DIR}/*.htm ${SOURCE_DIR}/*.css ${SOURCE_DIR}/*.hhc ${SOURCE_DIR}/*.hhp)
file(COPY ${sources} DESTINATION ${WORK_DIR})
execute_process(COMMAND ${CHMCMD} help.hhp WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "Warning" OR NOT EXISTS ${WORK_DIR}/help.chm)
  message(FATAL_ERROR "chmcmd could not compile the help file (status ${result}):\n${output}")
endif()
configure_file(${WORK_DIR}/help.chm ${OUTPUT} COPYONLY)
