# cmake -DPROGRAM=... -DOUTPUT=... -DEXPECTED=... -P same_picture.cmake
# Runs PROGRAM OUTPUT and checks that the file it writes equals EXPECTED byte for byte.
execute_process(COMMAND ${PROGRAM} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}. If the change is meant, look at the new "
                      "picture and commit it in place of the old one.")
endif()
