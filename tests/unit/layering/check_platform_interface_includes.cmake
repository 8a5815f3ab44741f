# Fails when a platform interface header (a header directly in platform/ below ROOT) includes a
# project header other than another such header, the shared POSIX helpers (platform/posix/) or the
# pure helpers (support/): the hosts, the toolkits and the automation layer build on the
# interfaces, never the other way round.
#
#   cmake -DROOT=<source tree> -P check_platform_interface_includes.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(violations "")
file(GLOB headers "${ROOT}/platform/*.h")
foreach(header ${headers})
  file(RELATIVE_PATH where "${ROOT}" "${header}")
  file(STRINGS "${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(included MATCHES "^platform/[^/]+\\.h$" OR included MATCHES "^(platform/posix|support)/")
      continue()
    endif()
    list(APPEND violations "${where}: \"${included}\"")
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Platform interface headers include what builds on them:\n  ${text}")
endif()
