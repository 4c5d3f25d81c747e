# Installation and packages: `cmake --install` puts the program, its packer, its manual page
# and its documentation under the prefix; CPack makes the Debian package and the source archive
# (`cmake --workflow --preset package`).
include(GNUInstallDirs)

install(TARGETS tallix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The packer that /G runs. The program looks for it in ../libexec/tallix beside its own
# directory, so the place is fixed rather than CMAKE_INSTALL_LIBEXECDIR.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/contrib/PKZIP.EXE DESTINATION libexec/tallix)
install(FILES ${CMAKE_SOURCE_DIR}/doc/tallix.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What the README links to: the JSON export's schema and the picture of the HTML report.
install(FILES ${CMAKE_SOURCE_DIR}/doc/tallix-activity.schema.json ${CMAKE_SOURCE_DIR}/doc/html-report.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)
# The sample board keeps its empty NETMAIL and OUTBOUND directories; the .keep files that hold
# them in the repository are left behind.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/board DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        PATTERN .keep EXCLUDE)
# The examples of contrib/ for running it unattended (systemd units, a crontab); the packer is
# a program, not documentation, and is installed above.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/contrib/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/contrib
        PATTERN PKZIP.EXE EXCLUDE)

set(CPACK_PACKAGE_NAME tallix)
set(CPACK_PACKAGE_VENDOR "The TALLIX developers")
set(CPACK_PACKAGE_CONTACT "TALLIX developers <tallix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "activity log analyzer for the QUAYPOST! FidoNet mail tosser")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tallix)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS zip)
# The summary above is the synopsis line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TALLIX is the batch utility the sysop of a FidoNet bulletin-board system
runs after the mail tosser. It reads the tosser's activity log with its
configuration and area list, counts echomail and netmail by conference, node
and day, and writes display files for the board's callers (plain or with the
board's colour codes), detail reports per node and conference, and, on
request, FidoNet netmail messages that send each node its reports packed as
an archive. A PKZIP.EXE stand-in that packs with Info-ZIP's zip is included.")
# Debian's own files: the copyright, the changelog and the manual page compressed as policy
# asks; added to the package's staging tree only.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
set(CPACK_TALLIX_DEBIAN_FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/debian/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME tallix-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/" "/\\\\.git$" "~$" "\\\\.swp$")
include(CPack)
