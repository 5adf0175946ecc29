# SPDX-License-Identifier: GPL-3.0-or-later
#
# An optimised build is what gets packaged, so it takes Debian's hardening (fortified libc
# calls, stack protector, PIE, read-only relocations bound at start) from dpkg-buildflags, as a
# package built by Debian itself would. The optimisation and debug flags it also hands out are
# dropped: the build type keeps choosing those. Sanitizer and fuzz builds stay as they are, as
# fortified calls get in the way of what those look for. Where there is no dpkg-buildflags
# (not a Debian system) the build goes on without it unless it is asked for.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(velmora_hardening_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT VELMORA_SANITIZE AND NOT VELMORA_FUZZ
   AND DPKG_BUILDFLAGS)
  set(velmora_hardening_default ON)
endif()
option(VELMORA_HARDENING "Build with the hardening flags dpkg-buildflags gives" ${velmora_hardening_default})

if(VELMORA_HARDENING)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "VELMORA_HARDENING needs dpkg-buildflags (dpkg-dev); or configure with -DVELMORA_HARDENING=OFF")
  endif()
  function(velmora_buildflags variable out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        "DEB_${variable}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${variable}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${flags}" PARENT_SCOPE)
  endfunction()
  velmora_buildflags(CPPFLAGS velmora_cppflags)
  velmora_buildflags(CFLAGS velmora_cflags)
  velmora_buildflags(CXXFLAGS velmora_cxxflags)
  velmora_buildflags(LDFLAGS velmora_ldflags)
  string(APPEND CMAKE_C_FLAGS " ${velmora_cppflags} ${velmora_cflags}")
  string(APPEND CMAKE_CXX_FLAGS " ${velmora_cppflags} ${velmora_cxxflags}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${velmora_ldflags}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${velmora_ldflags}")
endif()
