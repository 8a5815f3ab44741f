# SPDX-License-Identifier: MIT
# Fails when a file of the core (support/, controller/, qvn/ below ROOT) includes a header in angle
# brackets that is not one of the standard library's, or includes by a macro: no system, Qt or JSON
# header there. What it may include of the project is its row of the table of allowed edges
# (check_include_table.cmake).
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
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
        continue()
      else()
        list(APPEND violations "${where}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "The core includes headers outside the standard library:\n  ${text}")
endif()
