# SPDX-License-Identifier: MIT
# Fails when a file outside the core includes against its folder's rules (the core has
# check_core_includes.cmake):
#   tools/       never platform/sim/, qvn/ or controller/; its wings one way: commands, report,
#                firmware, flash_screen (tools/CMakeLists.txt), none including a wing before it
#   machine/     nothing of the project but posix/, support/ and itself, when the folder exists
#   posix/       nothing of the project but support/ and itself
#   platform/*.h the interface headers at platform/'s top level never platform/automation/
#
#   cmake -DROOT=<source tree> -P check_folder_includes.cmake
#
# An include of the project is one in quotes, or one whose first folder is a folder of the project.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(project_folders app bench controller fuzz locale machine platform posix qvn resources support
    tests tools)

# The files a rule covers: below folder, or (TOP_LEVEL) the headers directly in it.
function(rule_files out folder top_level)
  if(top_level)
    file(GLOB found "${ROOT}/${folder}/*.h")
  else()
    file(GLOB_RECURSE found "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The project headers a file includes, one "LINE_TEXT" each.
function(project_includes out source)
  set(found "")
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      list(APPEND found "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<(([^/>]+)/[^>]*)>" AND
           CMAKE_MATCH_2 IN_LIST project_folders)
      list(APPEND found "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(starts_with_any out text)
  set(${out} OFF PARENT_SCOPE)
  foreach(prefix ${ARGN})
    string(FIND "${text}" "${prefix}" at)
    if(at EQUAL 0)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# check_rule(NAME FOLDER folder [TOP_LEVEL] [NEVER prefix...] [ONLY prefix...]): an include of the
# project that starts with a NEVER prefix, or with none of the ONLY prefixes, is a violation.
set(violations "")
function(check_rule)
  cmake_parse_arguments(PARSE_ARGV 0 rule "TOP_LEVEL" "NAME;FOLDER" "NEVER;ONLY")
  rule_files(sources "${rule_FOLDER}" "${rule_TOP_LEVEL}")
  foreach(source ${sources})
    file(RELATIVE_PATH where "${ROOT}" "${source}")
    project_includes(headers "${source}")
    foreach(header ${headers})
      starts_with_any(never "${header}" ${rule_NEVER})
      set(outside OFF)
      if(rule_ONLY)
        starts_with_any(inside "${header}" ${rule_ONLY})
        if(NOT inside)
          set(outside ON)
        endif()
      endif()
      if(never OR outside)
        list(APPEND violations "${where}: \"${header}\" (${rule_NAME})")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_rule(NAME "tools/ is built on machine/, never on the host or the core" FOLDER tools
           NEVER platform/sim/ qvn/ controller/)
check_rule(NAME "the report wing never includes the commands" FOLDER tools/report NEVER tools/commands/)
check_rule(NAME "the firmware wing includes of the wings only the flash screen" FOLDER tools/firmware
           NEVER tools/commands/ tools/report/)
check_rule(NAME "the flash screen wing includes no other wing" FOLDER tools/flash_screen
           NEVER tools/commands/ tools/report/ tools/firmware/)
check_rule(NAME "machine/ includes only posix/ and support/" FOLDER machine ONLY support/ posix/ machine/)
check_rule(NAME "posix/ includes only support/" FOLDER posix ONLY support/ posix/)
check_rule(NAME "an interface header never includes the automation" FOLDER platform TOP_LEVEL
           NEVER platform/automation/)

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes against their folder's rules:\n  ${text}")
endif()
