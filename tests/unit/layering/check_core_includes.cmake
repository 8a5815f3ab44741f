# SPDX-License-Identifier: MIT
# Fails when a file of the core (support/, controller/, qvn/ below ROOT) includes anything but the
# standard library, the two platform interface headers or the core's own headers, or when it includes
# against the layers' one direction: qvn/ may include controller/ and support/, controller/ only
# support/ (and the platform interfaces), support/ nothing of the project.
#
#   cmake -DROOT=<source tree> -P check_core_includes.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(standard_headers
  algorithm any array atomic barrier bit bitset cassert ccomplex cctype cerrno cfenv cfloat
  charconv chrono cinttypes climits clocale cmath codecvt compare complex concepts
  condition_variable coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring
  ctime cuchar cwchar cwctype deque exception execution expected filesystem format forward_list
  fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
  limits list locale map memory memory_resource mutex new numbers numeric optional ostream
  queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
  sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread
  tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)
set(platform_headers platform/host_services.h platform/gui_toolkit.h)

# What each layer may include of the project, itself included.
set(allowed_support support)
set(allowed_controller support controller)
set(allowed_qvn support controller qvn)
set(platform_allowed_controller ON)
set(platform_allowed_qvn ON)

set(violations "")
foreach(layer support controller qvn)
  file(GLOB_RECURSE sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      file(RELATIVE_PATH where "${ROOT}" "${source}")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
        if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
          list(APPEND violations "${where}: <${CMAKE_MATCH_1}>")
        endif()
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        if(header IN_LIST platform_headers AND platform_allowed_${layer})
          continue()
        endif()
        string(REGEX MATCH "^[^/]*" folder "${header}")
        if(header MATCHES "^(support|controller|qvn)/[^.][^ ]*\\.h$" AND EXISTS "${ROOT}/${header}"
           AND NOT header MATCHES "\\.\\.")
          if(folder IN_LIST allowed_${layer})
            continue()
          endif()
          list(APPEND violations "${where}: \"${header}\" (against the direction)")
          continue()
        endif()
        list(APPEND violations "${where}: \"${header}\"")
      else()
        list(APPEND violations "${where}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "The core includes headers outside the standard library and platform/:\n  ${text}")
endif()
