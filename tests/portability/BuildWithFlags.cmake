cmake_minimum_required(VERSION 3.25)

# Configures a tree of the project whose every source, the framework's
# included, is built with flags added to the main tree's, as a packager's or
# a user's own build may add them, and builds the render tool in it:
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DBUILD_TYPE=Release -DCXX=... -DCC=...
#         -DFLAGS=-march=x86-64-v3 -DCXX_FLAGS=... -DC_FLAGS=... [-DLAUNCHER=ccache]
#         -P BuildWithFlags.cmake
# JOBS from the environment sets the parallel build jobs (default: all cores).

if(DEFINED ENV{JOBS} AND NOT "$ENV{JOBS}" STREQUAL "")
    set(jobs $ENV{JOBS})
else()
    cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()

set(launcher)
if(LAUNCHER)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER})
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} ${launcher}
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_C_COMPILER=${CC}
            "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} ${FLAGS}" "-DCMAKE_C_FLAGS=${C_FLAGS} ${FLAGS}"
            -DVOREX_BUILD_TESTS=OFF -DVOREX_BUILD_BENCH=ON -DVOREX_BUILD_TOOLS=OFF
    RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "configuring the tree with ${FLAGS} failed")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} -j ${jobs} --target vorex_render RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "building the render tool with ${FLAGS} failed")
endif()
