# The install layout (GNUInstallDirs, so any prefix and DESTDIR) and the studio's application id:
# the desktop entry, the icon and the AppStream metadata are named by it, and the program gives
# it to Qt as its desktop file name, so the desktop matches the window to its entry.
include(GNUInstallDirs)

set(REELYARD_APP_ID "com.vornline.Reelyard" CACHE STRING "Reverse-DNS application id")
# The PNG sizes of the icon in the hicolor theme, beside its SVG.
set(REELYARD_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# Outside the linker's own folders the installed program finds libreelbase beside it.
file(RELATIVE_PATH _lib_from_bin "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}")
list(FIND CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" _system_lib)
if(_system_lib EQUAL -1)
  set(CMAKE_INSTALL_RPATH "$ORIGIN/${_lib_from_bin}")
endif()
