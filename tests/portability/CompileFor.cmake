cmake_minimum_required(VERSION 3.25)

# Compiles one source of the plug-in for another processor with the command
# line of the normal build: the same definitions, include paths and options,
# another compiler, and no option of the build's own processor (-m...). The
# object is thrown away; compiling it, not only the syntax, also finds what
# only the code generator refuses (an x86 target attribute, an intrinsic):
#   cmake -DCOMPILER=aarch64-linux-gnu-g++ -DCOMPILE_COMMANDS=build/compile_commands.json
#         -DSOURCE=/path/dsp/X.cpp -P CompileFor.cmake

if(NOT COMPILER)
    message(FATAL_ERROR "no cross compiler: scripts/install-deps.sh installs g++-aarch64-linux-gnu")
endif()
if(NOT EXISTS ${COMPILE_COMMANDS})
    message(FATAL_ERROR "${COMPILE_COMMANDS} is missing (CMAKE_EXPORT_COMPILE_COMMANDS)")
endif()

# The plug-in's own compile of the source (the tests' builds compile some
# sources again, into targets of their own).
file(READ ${COMPILE_COMMANDS} commands)
string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" source_pattern "${SOURCE}")
string(REGEX MATCH "{\n  \"directory\": [^\n]*\n  \"command\": \"[^\n]* -o CMakeFiles/Vorex\\.dir/[^\n]*\",\n  \"file\": \"${source_pattern}\"\n}"
       entry "${commands}")
if(NOT entry)
    message(FATAL_ERROR "${SOURCE} is not compiled into the plug-in in ${COMPILE_COMMANDS} (run cmake again)")
endif()
string(JSON directory GET "${entry}" directory)
string(JSON command GET "${entry}" command)

# The compiler is the command's first word; the object file is not kept.
string(FIND "${command}" " " end)
string(SUBSTRING "${command}" ${end} -1 command)
set(command "${COMPILER}${command}")
string(REGEX REPLACE " -o [^ ]+" " -o /dev/null" command "${command}")
string(REGEX REPLACE " -m[^ ]+" "" command "${command}")

execute_process(COMMAND sh -c "${command}" WORKING_DIRECTORY ${directory} RESULT_VARIABLE result)
if(result)
    message(FATAL_ERROR "${SOURCE} does not compile with ${COMPILER}")
endif()
