# SPDX-License-Identifier: MIT
# Run by CPack once the package's files are staged in
# CPACK_TEMPORARY_DIRECTORY, before the packages are made from them.

# A package without its copyright file is refused with a clear line.
if(NOT EXISTS "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_QUARZINE_DOC_DIR}/copyright")
  message(FATAL_ERROR "The Debian package needs its copyright file, and packaging/copyright is missing.")
endif()

# The .comment and .note sections (the compiler's version) are of no use to
# a program; Debian's dh_strip removes them too. CPack splits the debug
# symbols off afterwards.
find_program(QUARZINE_OBJCOPY objcopy REQUIRED)
file(GLOB quarzine_staged_programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS quarzine_staged_programs)
  execute_process(COMMAND ${QUARZINE_OBJCOPY} --remove-section=.comment --remove-section=.note "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
