# SPDX-License-Identifier: MIT
# Fails when a C++ source below ROOT differs from what clang-format makes of it (.clang-format).
#
#   cmake -DROOT=<source tree> -DCLANG_FORMAT=<clang-format> -P check_format.cmake

cmake_minimum_required(VERSION 3.25)

set(folders app bench controller fuzz platform qvn resources support tests tools)
set(globs)
foreach(folder ${folders})
  list(APPEND globs "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
endforeach()
file(GLOB_RECURSE sources ${globs})
list(FILTER sources EXCLUDE REGEX "/fixtures/")

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${sources}
                RESULT_VARIABLE status ERROR_VARIABLE findings)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Not formatted (run clang-format -i on these files):\n${findings}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources formatted")
