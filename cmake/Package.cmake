# `cpack -G DEB` in the Linux build: one package with the four programs and their desktop files.
# Its dependencies come from the shared libraries the programs link; the X libraries, which the
# programs load only to draw on the root window, are recommended.

set(CPACK_PACKAGE_NAME valtura)
set(CPACK_PACKAGE_VENDOR "The Valtura developers")
set(CPACK_PACKAGE_CONTACT "${VALTURA_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop wallpaper changer with a sequence of pictures")
set(CPACK_PACKAGE_DESCRIPTION "\
Valtura changes the desktop wallpaper. Bitmap pictures from several folders are
arranged into a sequence, each with its own display mode (tiled, centred,
stretched, or as the desktop has it). At every log-on the wallpaper moves on to
the next picture, or to a random one; Valtrun -now changes it at once.

It works with GNOME, Cinnamon, MATE, Xfce, KDE Plasma, LXQt, sway and any
other X11 session. The settings are kept in a per-user hive that the
command-line tool valtura-reg reads and writes.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The programs and entries name the configured prefix; the package installs to the same one.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time: the X libraries for the root window, and one library per further picture
# format (without it, pictures of that format are skipped). The names differ between Debian 12
# and 13 where the libraries' ABI changed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libx11-6, libxrandr2, libjpeg62-turbo, libpng16-16t64 | libpng16-16, libwebp7, libjxl0.11 | libjxl0.12 | libjxl0.10 | libjxl0.9 | libjxl0.8 | libjxl0.7, librsvg2-2")
# The system's autostart entry is a configuration file: an administrator's change survives updates.
set(conffiles ${CMAKE_BINARY_DIR}/cpack/conffiles)
file(WRITE ${conffiles} "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart/valtura-logon.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${conffiles})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
