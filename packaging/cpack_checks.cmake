# Read by cpack before it builds the .deb. Without dpkg-shlibdeps (dpkg-dev)
# CPack would make a package with no Depends at all and say nothing; without
# file(1) it stops with a message that names neither package.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(UDFLIB_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(UDFLIB_FILE file)
  set(_missing "")
  if(NOT UDFLIB_DPKG_SHLIBDEPS)
    list(APPEND _missing "dpkg-shlibdeps (package dpkg-dev)")
  endif()
  if(NOT UDFLIB_FILE)
    list(APPEND _missing "file (package file)")
  endif()
  if(_missing)
    list(JOIN _missing " and " _missing)
    message(FATAL_ERROR "udflib: cannot compute the package's Depends without ${_missing}: "
      "install them (bash scripts/install-deps.sh installs everything the build needs)")
  endif()
endif()
