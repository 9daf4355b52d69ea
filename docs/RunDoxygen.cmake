# Runs doxygen on the public headers as they are installed:
#   cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<Doxyfile> -DSTAGE=<folder> -DMAINPAGE=<reference.dox>
#         -DHEADERS=<header|header...> -P RunDoxygen.cmake
# copies the headers into <folder>/include/zemtocsock/ and the main page into
# <folder>, then runs doxygen there. Fails when doxygen does.
string(REPLACE "|" ";" HEADERS "${HEADERS}")
if(NOT HEADERS)
  message(FATAL_ERROR "no public headers to document")
endif()
file(REMOVE_RECURSE ${STAGE})
file(COPY ${HEADERS} DESTINATION ${STAGE}/include/zemtocsock)
file(COPY ${MAINPAGE} DESTINATION ${STAGE})
execute_process(COMMAND ${DOXYGEN} ${DOXYFILE} WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "doxygen failed (${result}) on the public headers")
endif()
