# SPDX-License-Identifier: MIT
# Run by CPack after it has made the packages, before it copies them out of
# its work folder: the quarzine-dbgsym package is made again as Debian makes
# one. CPack 3.25 lists the files in its md5sums by their paths in the work
# folder, marks the symbol files executable and gives the package no
# documentation folder; debhelper's packages point theirs at the main
# package's with a link.
find_program(QUARZINE_DPKG_DEB dpkg-deb REQUIRED)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
    continue()
  endif()
  set(root "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-root")
  file(REMOVE_RECURSE "${root}")
  execute_process(COMMAND ${QUARZINE_DPKG_DEB} --raw-extract "${package}" "${root}" COMMAND_ERROR_IS_FATAL ANY)

  file(GLOB_RECURSE symbol_files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/usr/*")
  list(SORT symbol_files)
  set(sums "")
  foreach(file IN LISTS symbol_files)
    file(CHMOD "${root}/${file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(MD5 "${root}/${file}" sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE "${root}/DEBIAN/md5sums" "${sums}")

  file(MAKE_DIRECTORY "${root}/usr/share/doc")
  file(CHMOD_RECURSE "${root}" DIRECTORY_PERMISSIONS
       OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(CREATE_LINK ${CPACK_DEBIAN_PACKAGE_NAME} "${root}/usr/share/doc/${CPACK_DEBIAN_PACKAGE_NAME}-dbgsym" SYMBOLIC)

  execute_process(COMMAND ${QUARZINE_DPKG_DEB} --root-owner-group -Zxz --build "${root}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${root}")
endforeach()
