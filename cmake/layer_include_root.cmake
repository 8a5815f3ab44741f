# SPDX-License-Identifier: MIT
# A layer's include root: a folder in the build tree that holds links to only the folders and
# files of the source tree the layer may include, so an include of anything else does not build.
#
#   qvn_layer_include_root(TARGET [PRIVATE] FOLDERS support controller FILES platform/host_services.h)
#
# The root is TARGET's public include directory: a target that links the layer sees what the layer
# sees: a layer names its own folder, and the layers it links bring theirs. PRIVATE keeps the root
# to TARGET itself, for a library whose headers nothing that links it includes (a toolkit the entry
# reaches through its factory).
function(qvn_layer_include_root target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "PRIVATE" "" "FOLDERS;FILES")
  set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
  # The links of an earlier configuration go first: a folder taken from the layer stays out.
  file(GLOB_RECURSE earlier LIST_DIRECTORIES true "${root}/*")
  foreach(entry ${earlier})
    if(IS_SYMLINK "${entry}")
      file(REMOVE "${entry}")
    endif()
  endforeach()
  foreach(entry ${arg_FOLDERS} ${arg_FILES})
    get_filename_component(parent "${root}/${entry}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${entry}" "${root}/${entry}" SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(arg_PRIVATE)
    target_include_directories(${target} PRIVATE "${root}")
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
