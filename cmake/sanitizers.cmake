# SPDX-License-Identifier: MIT
# The sanitizer builds. QVN_SANITIZE: every program and test with AddressSanitizer (leaks
# included) and UndefinedBehaviorSanitizer, stopping at the first error. QVN_FUZZ: the same, plus
# libFuzzer's coverage, for the fuzz targets (fuzz/).
if(NOT QVN_SANITIZE AND NOT QVN_FUZZ)
  return()
endif()

set(qvn_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
if(QVN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QVN_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  list(APPEND qvn_sanitizers -fsanitize=fuzzer-no-link)
endif()
add_compile_options(${qvn_sanitizers})
add_link_options(${qvn_sanitizers})
# A process that ends through _exit skips the sanitizer's leak check at exit; it runs it first.
add_compile_definitions(QVN_LEAK_CHECK_BEFORE_EXIT)
