# Configures and builds a sanitizer tree of the project: the shared code and
# the given test programs, nothing else. Run by the main tree's tests:
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DSANITIZER=address|thread
#         -DPROGRAMS=dsp,processor,... -P BuildTree.cmake
# JOBS from the environment sets the parallel build jobs (default: all cores).
# The build type of its own compiles at -O1, which builds much faster than
# the release flags and still runs the tests quickly under a sanitizer.

if(DEFINED ENV{JOBS} AND NOT "$ENV{JOBS}" STREQUAL "")
    set(jobs $ENV{JOBS})
else()
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
            -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE=-O1 -DCMAKE_C_FLAGS_SANITIZE=-O1
            -DVOREX_SANITIZER=${SANITIZER}
            -DVOREX_BUILD_TESTS=ON -DVOREX_BUILD_BENCH=OFF -DVOREX_BUILD_TOOLS=OFF
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "configuring the ${SANITIZER} tree failed")
endif()

string(REPLACE "," ";" programs "${PROGRAMS}")
set(targets)
foreach(program IN LISTS programs)
    list(APPEND targets vorex_${program}_tests)
endforeach()

execute_process(
    COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} -j ${jobs} --target ${targets}
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "building the ${SANITIZER} tree failed")
endif()
