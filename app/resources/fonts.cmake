# Tabular figures. Counts and dials set in Inter must give every digit one advance, or they
# shift as they change. Qt 6.7 and later ask Inter for its "tnum" feature; before that a font
# takes no features, so the build derives "Inter Tabular": each used weight of Inter with its
# plain digits mapped to its tabular ones (app/resources/tabular_figures.py, fontTools), put in
# the theme's resources. This is the one place that decides: REELYARD_TABULAR_FACE tells
# StudioTheme.cpp which way it was built.
if(Qt6_VERSION VERSION_GREATER_EQUAL 6.7)
  return()
endif()

find_path(REELYARD_INTER_DIR Inter-Regular.otf
  PATHS /usr/share/fonts/opentype/inter
  DOC "Folder of Inter's static OpenType faces (Debian package fonts-inter)")
if(NOT REELYARD_INTER_DIR)
  message(FATAL_ERROR "Inter not found: install the fonts-inter package (scripts/bootstrap)")
endif()

# Debian's interpreter first: it is the one python3-fonttools installs into.
find_program(REELYARD_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT REELYARD_FONT_PYTHON)
  find_program(REELYARD_FONT_PYTHON python3)
endif()
if(REELYARD_FONT_PYTHON)
  execute_process(COMMAND "${REELYARD_FONT_PYTHON}" -c "import fontTools"
    RESULT_VARIABLE _font_tools OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT REELYARD_FONT_PYTHON OR NOT _font_tools EQUAL 0)
  message(FATAL_ERROR "fontTools not found for ${REELYARD_FONT_PYTHON}: install the "
                      "python3-fonttools package (scripts/bootstrap)")
endif()

set(_tabular_script "${PROJECT_SOURCE_DIR}/app/resources/tabular_figures.py")
set(_tabular_dir "${CMAKE_CURRENT_BINARY_DIR}/fonts")
set(_tabular_faces)
foreach(_weight IN ITEMS Regular Medium SemiBold Bold)
  set(_source "${REELYARD_INTER_DIR}/Inter-${_weight}.otf")
  if(NOT EXISTS "${_source}")
    message(FATAL_ERROR "Inter-${_weight}.otf missing from ${REELYARD_INTER_DIR}")
  endif()
  set(_face "${_tabular_dir}/InterTabular-${_weight}.otf")
  add_custom_command(OUTPUT "${_face}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_tabular_dir}"
    COMMAND "${REELYARD_FONT_PYTHON}" "${_tabular_script}" "${_source}" "${_face}"
            "Inter Tabular"
    DEPENDS "${_source}" "${_tabular_script}"
    COMMENT "Deriving Inter Tabular ${_weight}"
    VERBATIM)
  list(APPEND _tabular_faces "${_face}")
endforeach()

qt_add_resources(reelyard_theme tabular_faces
  PREFIX /fonts
  BASE "${_tabular_dir}"
  FILES ${_tabular_faces})
target_compile_definitions(reelyard_theme PRIVATE REELYARD_TABULAR_FACE)
