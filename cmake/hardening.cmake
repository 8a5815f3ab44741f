# SPDX-License-Identifier: MIT
# The hardening that Debian's own builds get from dpkg-buildflags: checked string and memory
# functions, stack protection, and full RELRO with immediate binding. Fortification needs the
# optimiser, so a Debug build goes without it; the sanitizer builds go without all of it.
if(QVN_SANITIZE OR QVN_FUZZ)
  return()
endif()
add_compile_options(-fstack-protector-strong
                    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
