cmake_minimum_required(VERSION 3.25)

# The hot loops built twice (dsp/WideVectors.h), for AVX2 and for the
# baseline, must give the same samples. Renders the render tool's settings
# with the normal build, where this processor runs the AVX2 clones, and with
# the build whose DSP sources have no clones, and compares bit for bit:
#   cmake -DWIDE=vorex_render -DPLAIN=vorex_render_plain -DWORK_DIR=... -P CompareRenders.cmake

file(READ /proc/cpuinfo cpuinfo)
if(NOT cpuinfo MATCHES "[ \t]avx2[ \n]")
    message("no AVX2 on this processor: both builds run the baseline loops, nothing to compare")
    return()
endif()

# The premise: the normal build carries AVX2 clones, the plain one none (a
# source that gains clones needs cmake to run again, so that it joins the
# plain build).
foreach(program WIDE PLAIN)
    execute_process(COMMAND nm ${${program}} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
    if(result)
        message(FATAL_ERROR "nm failed on ${${program}}")
    endif()
    string(REGEX MATCHALL "[^\n]*\\.avx2[^\n]*" clones "${symbols}")
    list(LENGTH clones count)
    if(program STREQUAL "WIDE" AND count EQUAL 0)
        message(FATAL_ERROR "${WIDE} holds no AVX2 clones")
    elseif(program STREQUAL "PLAIN" AND NOT count EQUAL 0)
        message(FATAL_ERROR "${PLAIN} still holds AVX2 clones (run cmake again):\n${clones}")
    endif()
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR})
foreach(program WIDE PLAIN)
    execute_process(COMMAND ${${program}} render ${WORK_DIR}/${program}.raw RESULT_VARIABLE result)
    if(result)
        message(FATAL_ERROR "rendering with ${${program}} failed")
    endif()
endforeach()

execute_process(COMMAND ${WIDE} compare ${WORK_DIR}/WIDE.raw ${WORK_DIR}/PLAIN.raw --identical RESULT_VARIABLE result)
file(REMOVE ${WORK_DIR}/WIDE.raw ${WORK_DIR}/PLAIN.raw)
if(result)
    message(FATAL_ERROR "the AVX2 and the baseline loops give different samples")
endif()
