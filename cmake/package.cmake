# `cpack -G DEB` in the build folder: qel_<version>_<arch>.deb for Debian 12.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QEL developers")
set(CPACK_PACKAGE_CONTACT "QEL developers <qel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese single-file hypertext notebook")
set(CPACK_PACKAGE_DESCRIPTION
    "QEL keeps an ordered list of pages in one .qel file (Shift-JIS text). Pages link to each\n\
other and to any file; the right mouse button follows a selected link.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
# The Qt 6 widgets, ICU and C++ libraries come from dpkg-shlibdeps (ICU is named here too, for a
# build without it); what the program loads or starts at run time (libgit2 for the merges, the
# platform plugins, a Japanese font, xdg-open) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libicu72, libgit2-1.5, qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk, xdg-utils")
# The tools that refresh the desktop's caches after the file association changes, Qt's own texts
# in Japanese, and the GTK theme that gives a GTK desktop its own file dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "shared-mime-info, desktop-file-utils, qt6-translations-l10n, qt6-gtk-platformtheme")

include(CPack)
