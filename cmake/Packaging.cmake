# SPDX-License-Identifier: MIT
# The Debian package, quarzine_VERSION_ARCH.deb, made by CPack (`make package`
# runs it in build-package/). It holds what an install puts into /usr from the
# components below: the programs with the help file, the manual pages, the
# documentation folder and the shell completions; nothing of the tests, the
# benchmarks, the fuzzer or the sample writer. The debug symbols go into a
# quarzine-dbgsym .ddeb beside it, and the programs into the .deb stripped.
set(QUARZINE_PACKAGE_COMPONENTS programs man docs completions)

# A component left out here would be missing from the package without a word.
get_cmake_property(quarzine_install_components COMPONENTS)
foreach(component IN LISTS quarzine_install_components)
  if(NOT component IN_LIST QUARZINE_PACKAGE_COMPONENTS)
    message(WARNING "Install component '${component}' is not in the Debian package (cmake/Packaging.cmake)")
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarzine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL ${QUARZINE_PACKAGE_COMPONENTS})
# One package from all the components, named as Debian names it.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_PACKAGE_NAME quarzine)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_CONTACT "Quarzine picture tools maintainers <maintainers@quarzine.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
file(READ ${CMAKE_SOURCE_DIR}/packaging/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
# The libraries the programs need, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Directories 0755 whatever the umask; files keep the modes install gives them.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# Checks and trims the staged files; then makes the dbgsym package again.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStaging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageDebugSymbols.cmake)
set(CPACK_QUARZINE_DOC_DIR ${QUARZINE_DOC_DIR})

include(CPack)
