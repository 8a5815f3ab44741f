# SPDX-License-Identifier: MIT
# The table of allowed edges: one row per folder, naming what of the project its files may include.
# A file belongs to the row of the deepest folder that holds it (a new folder below platform/ is held
# by platform/'s row, which allows it nothing of its own until it has a row); an include of the
# project that its row does not name fails the check. An entry is a folder ("machine/": anything
# below it), the headers directly in a folder ("platform/*.h") or one file. The libraries compile
# against include roots that hold what their rows allow, at the grain of the libraries they link
# (cmake/layer_include_root.cmake); the core's standard-header rule is check_core_includes.cmake.
# An edge the code needs is added here with a line that says why (and to the README's layout), or
# the code changes.
#
#   cmake -DROOT=<source tree> [-DEXPECTED=<file>] -P check_include_table.cmake
#
# With EXPECTED the check passes when it finds exactly the violations that file lists, one a line.
# An include of the project is one in quotes, or one whose first folder is a folder of the project.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT is not set")
endif()

set(interfaces platform/host_services.h platform/gui_toolkit.h)

# The core: one way only, qvn/ -> controller/ -> support/, and of platform/ the two interfaces.
set(row_support support/)
set(row_controller support/ controller/ ${interfaces})
set(row_qvn support/ controller/ qvn/ ${interfaces})
# The floor and the machine directory.
set(row_posix support/ posix/)
set(row_machine support/ posix/ machine/)
# The entry: it picks the host and the toolkit, and creates the controller.
set(row_app support/ posix/ qvn/ platform/*.h platform/automation/ platform/sim/ app/)
# platform/'s own headers. posix/prompt_answer.h: the host's prompt interface hands the restart
# prompt's answer and its signal catcher, which the floor defines.
set(row_platform support/ platform/*.h posix/prompt_answer.h)
# The hosts and toolkits, below the interfaces. The simulated host records its own calls
# (authorizations, launches, waits, events, scripts, removals, log lines) in the one transcript,
# platform/automation/transcript.h, and asks the toolkit (platform/auth_prompter.h) for the
# authentication prompt and the restart prompt's answer.
set(row_platform/sim support/ posix/ machine/ platform/*.h platform/automation/transcript.h
    platform/sim/)
set(row_platform/automation support/ posix/ platform/*.h platform/automation/)
# The UI helpers draw the interfaces' alerts (platform/gui_toolkit.h's buttons and styles,
# platform/toolkit_titles.h) for the Qt toolkit and the flash window module alike.
set(row_platform/ui support/ posix/ platform/*.h platform/ui/)
set(row_platform/qt support/ posix/ platform/*.h platform/automation/ platform/ui/ platform/qt/)
set(row_platform/terminal support/ posix/ platform/*.h platform/automation/ platform/ui/
    platform/terminal/)
set(row_platform/scripted support/ platform/*.h platform/automation/ platform/scripted/)
# qvn-machine and the machine's tools: built on the machine directory, never on the host or the
# core; of the toolkits only the UI helpers. The wings include one way: commands -> report ->
# firmware -> flash_screen, and commands to firmware and flash_screen; every wing builds the
# machine's paths with machine/machine_dir.h.
set(tools_floor support/ posix/ machine/)
set(row_tools ${tools_floor})
set(row_tools/commands ${tools_floor} tools/commands/ tools/report/ tools/firmware/
    tools/flash_screen/)
set(row_tools/report ${tools_floor} platform/ui/ tools/report/ tools/firmware/)
set(row_tools/firmware ${tools_floor} tools/firmware/ tools/flash_screen/)
set(row_tools/flash_screen ${tools_floor} platform/ui/ platform/gui_toolkit.h tools/flash_screen/)

# The folders of the rows, as the row_ variables above name them.
get_cmake_property(variables VARIABLES)
list(FILTER variables INCLUDE REGEX "^row_")
list(TRANSFORM variables REPLACE "^row_" "" OUTPUT_VARIABLE rows)
set(project_folders app bench controller fuzz locale machine platform posix qvn resources support
    tests tools)

# The row of the deepest folder of rows that holds file (relative to ROOT).
function(row_of out file)
  set(found "")
  set(found_length 0)
  foreach(row ${rows})
    string(LENGTH "${row}/" length)
    string(SUBSTRING "${file}" 0 ${length} start)
    if(start STREQUAL "${row}/" AND length GREATER found_length)
      set(found "${row}")
      set(found_length ${length})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Whether header is one that an entry of the table names.
function(entry_allows out entry header)
  set(${out} OFF PARENT_SCOPE)
  if(entry MATCHES "^(.*/)\\*\\.h$")
    string(LENGTH "${CMAKE_MATCH_1}" length)
    string(SUBSTRING "${header}" 0 ${length} start)
    string(SUBSTRING "${header}" ${length} -1 rest)
    if(start STREQUAL CMAKE_MATCH_1 AND rest MATCHES "^[^/]+\\.h$")
      set(${out} ON PARENT_SCOPE)
    endif()
  elseif(entry MATCHES "/$")
    string(LENGTH "${entry}" length)
    string(SUBSTRING "${header}" 0 ${length} start)
    if(start STREQUAL entry)
      set(${out} ON PARENT_SCOPE)
    endif()
  elseif(header STREQUAL entry)
    set(${out} ON PARENT_SCOPE)
  endif()
endfunction()

# The project headers a file includes.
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

set(violations "")
set(roots "")
foreach(row ${rows})
  if(NOT row MATCHES "/")
    foreach(extension h hpp inc cpp cc)
      list(APPEND roots "${ROOT}/${row}/*.${extension}")
    endforeach()
  endif()
endforeach()
file(GLOB_RECURSE sources ${roots})
list(SORT sources)
foreach(source ${sources})
  file(RELATIVE_PATH where "${ROOT}" "${source}")
  row_of(row "${where}")
  project_includes(headers "${source}")
  foreach(header ${headers})
    set(allowed OFF)
    foreach(entry ${row_${row}})
      entry_allows(allowed "${entry}" "${header}")
      if(allowed)
        break()
      endif()
    endforeach()
    # A path that climbs out of a folder names some other file than its entry.
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      set(allowed OFF)
    endif()
    if(NOT allowed)
      list(APPEND violations "${where}: \"${header}\" (not in the row of ${row}/)")
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECTED)
  file(STRINGS "${EXPECTED}" expected)
  if(NOT violations STREQUAL expected)
    list(JOIN violations "\n  " found_text)
    list(JOIN expected "\n  " expected_text)
    message(FATAL_ERROR "Found:\n  ${found_text}\nExpected:\n  ${expected_text}")
  endif()
  return()
endif()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes that the table of allowed edges does not allow:\n  ${text}")
endif()
