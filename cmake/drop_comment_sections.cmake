# SPDX-License-Identifier: MIT
# Run by CPack once the package's files are in place: every ELF file loses its .comment section
# (the compilers' version notes), which a distribution's packages do not carry. Its debug
# information is split off after this, into the -dbgsym package.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_QVN_OBJCOPY}" --remove-section=.comment "${file}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "objcopy could not drop the .comment section of ${file}")
    endif()
  endif()
endforeach()
