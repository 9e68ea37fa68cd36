# Debian packages from the install rules (cpack -G DEB in the build folder):
#   reelyard      the studio: program, libreelbase's shared object, desktop entry, icons,
#                 AppStream metadata (the Studio component)
#   reelyard-dev  building against Reelbase: headers, linker name, CMake package, reelbase.pc
#                 (the Development component)
# dpkg-shlibdeps derives the libraries the binaries link; the list below adds what the studio
# loads at run time that no binary links: the media backend's GStreamer plugins (libav decodes
# the clips), the Inter and JetBrains Mono faces the theme asks fontconfig for, and the hicolor
# theme the icon installs into. The Qt plugins it uses (xcb, SVG, multimedia) ship in the Qt
# libraries the binary links; the Bootstrap Icons glyphs are compiled into the program.
set(CPACK_PACKAGE_NAME reelyard)
set(CPACK_PACKAGE_VENDOR Vornline)
set(CPACK_PACKAGE_CONTACT "Vornline <reelyard@vornline.com>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${REELYARD_HOMEPAGE}")
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
# The layout the build was configured for (GNUInstallDirs gives /usr its multiarch libdir).
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Studio Development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The studio's own libreelbase, found in the package being built.
string(REGEX REPLACE "^/" "" _staged_libdir "${CMAKE_INSTALL_FULL_LIBDIR}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${_staged_libdir}")

set(CPACK_DEBIAN_STUDIO_PACKAGE_NAME reelyard)
set(CPACK_DEBIAN_STUDIO_PACKAGE_SECTION video)
set(CPACK_DEBIAN_STUDIO_PACKAGE_DEPENDS
  "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-libav, fonts-inter, fonts-jetbrains-mono, hicolor-icon-theme")
# File and folder opening on desktops without their own portal; Wayland sessions.
set(CPACK_DEBIAN_STUDIO_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
# Each description's first line is its package's summary.
set(CPACK_DEBIAN_STUDIO_DESCRIPTION "Film studio around command-line film tools
Reelyard shows what outside film tools write into a project folder (brief, treatment, cast
and locations, shot board, sound plan, review and delivery) and leads through five approval
gates. It includes libreelbase, its framework.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME reelyard-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "reelyard (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}), nlohmann-json3-dev (>= 3.11)")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Reelbase, Reelyard's framework: development files
The headers, the CMake package (find_package(Reelbase) gives Reelbase::reelbase) and
reelbase.pc, for building programs against libreelbase.")

include(CPack)
cpack_add_component(Studio DISPLAY_NAME "Reelyard")
cpack_add_component(Development DISPLAY_NAME "Reelbase development files" DEPENDS Studio)
