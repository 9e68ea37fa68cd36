# Installs Reelbase for programs outside this tree: the shared library with its SONAME link
# (Studio component, which the studio needs at run time), and for building against it the
# public headers, the linker name, a CMake package (find_package(Reelbase) -> Reelbase::reelbase)
# and reelbase.pc (Development component).
include(CMakePackageConfigHelpers)

set(REELBASE_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Reelbase"
  CACHE STRING "Where the Reelbase CMake package is installed, under the prefix")

set_target_properties(reelbase PROPERTIES EXPORT_NAME reelbase)
install(TARGETS reelbase EXPORT ReelbaseTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT Studio
    NAMELINK_COMPONENT Development)
install(DIRECTORY include/reelbase DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
  COMPONENT Development FILES_MATCHING PATTERN "*.h")
install(EXPORT ReelbaseTargets NAMESPACE Reelbase:: DESTINATION "${REELBASE_CMAKE_DIR}"
  COMPONENT Development)

configure_package_config_file(cmake/ReelbaseConfig.cmake.in
  "${CMAKE_CURRENT_BINARY_DIR}/ReelbaseConfig.cmake"
  INSTALL_DESTINATION "${REELBASE_CMAKE_DIR}")
# 0.x: a new minor version may break the interface, as the SONAME says.
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/ReelbaseConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/ReelbaseConfig.cmake"
              "${CMAKE_CURRENT_BINARY_DIR}/ReelbaseConfigVersion.cmake"
  DESTINATION "${REELBASE_CMAKE_DIR}" COMPONENT Development)

# pkg-config: every path under ${prefix}, so a staged tree can be used with
# --define-variable=prefix=...
foreach(_dir IN ITEMS LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(REELBASE_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(REELBASE_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
configure_file(cmake/reelbase.pc.in "${CMAKE_CURRENT_BINARY_DIR}/reelbase.pc" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/reelbase.pc"
  DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT Development)
