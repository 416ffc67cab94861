cmake_minimum_required(VERSION 3.25)

# Two builds of the same sound code must give the same samples. Renders the
# render tool's settings with the normal build (REFERENCE) and with another
# (OTHER), through float and through double host buffers, and compares the
# renders byte for byte:
#   cmake -DREFERENCE=vorex_render -DOTHER=... -DWORK_DIR=... [-DPLAIN=ON]
#         [-DCPU_FLAGS=avx2,fma] -P CompareRenders.cmake
# PLAIN: OTHER is the build without our x86 paths; the premise is checked
# first (the normal build carries the AVX2 clones of the hot loops, OTHER
# none). CPU_FLAGS: what OTHER needs of the processor; without it the
# comparison is skipped.

if(CPU_FLAGS)
    file(READ /proc/cpuinfo cpuinfo)
    string(REPLACE "," ";" flags "${CPU_FLAGS}")
    foreach(flag IN LISTS flags)
        if(NOT cpuinfo MATCHES "[ \t]${flag}[ \n]")
            message("no ${flag} on this processor: ${OTHER} cannot run here, nothing to compare")
            return()
        endif()
    endforeach()
endif()

# A source that gains clones needs cmake to run again, so that it joins the
# plain build.
if(PLAIN)
    foreach(program REFERENCE OTHER)
        execute_process(COMMAND nm ${${program}} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
        if(result)
            message(FATAL_ERROR "nm failed on ${${program}}")
        endif()
        string(REGEX MATCHALL "[^\n]*\\.avx2[^\n]*" clones "${symbols}")
        list(LENGTH clones count)
        if(program STREQUAL "REFERENCE" AND count EQUAL 0)
            message(FATAL_ERROR "${REFERENCE} holds no AVX2 clones")
        elseif(program STREQUAL "OTHER" AND NOT count EQUAL 0)
            message(FATAL_ERROR "${OTHER} still holds AVX2 clones (run cmake again):\n${clones}")
        endif()
    endforeach()
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(failed)
# The float render is what a float host hears; the double render keeps the
# chain's last bits, which the rounding to float at the host edge hides.
foreach(precision float double)
    if(precision STREQUAL "double")
        set(option --double)
    else()
        set(option)
    endif()
    foreach(program REFERENCE OTHER)
        execute_process(COMMAND ${${program}} render ${WORK_DIR}/${program}.${precision} ${option} RESULT_VARIABLE result)
        if(result)
            message(FATAL_ERROR "rendering with ${${program}} failed")
        endif()
    endforeach()

    message("${precision}:")
    execute_process(COMMAND ${REFERENCE} compare ${WORK_DIR}/REFERENCE.${precision} ${WORK_DIR}/OTHER.${precision} --identical ${option}
                    RESULT_VARIABLE result)
    file(REMOVE ${WORK_DIR}/REFERENCE.${precision} ${WORK_DIR}/OTHER.${precision})
    if(result)
        list(APPEND failed ${precision})
    endif()
endforeach()

if(failed)
    message(FATAL_ERROR "${REFERENCE} and ${OTHER} give different samples (${failed} render)")
endif()
