# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of the installed tree: `cpack -G DEB` in a build folder.
# The desktop, MIME and manual databases are refreshed by the dpkg triggers
# of desktop-file-utils, shared-mime-info and man-db, so the package needs no
# maintainer scripts of its own.
set(CPACK_PACKAGE_NAME quillary)
# All four parts: CPack would otherwise take only major.minor.patch.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillary developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for notes divided into named sections")
set(CPACK_PACKAGE_DESCRIPTION [=[
Quillary is a small desktop editor for notes that are divided into named
sections. A note, kept in a .qlet file, is an ordered list of sections; the
window lists the section names on the left and edits one section's text on
the right. A section is loaded into the editor, edited and accepted back, and
the note is saved as plain text that keeps every byte as it was written.]=])
# Where the program was built to run from: there it knows it is installed.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A reserved domain: the project has no mail address of its own yet.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quillary developers <maintainers@quillary.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages come from the program's own links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
