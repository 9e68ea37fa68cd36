# The icon table: each symbol name the application asks for, and the Bootstrap Icons glyph
# drawn for it. Symbols the set lacks are our own SVGs in icons/ (listed in resources.qrc).
# The glyphs are copied into a generated resource, so every icon is :/icons/<symbol>.svg.
set(REELYARD_ICON_TABLE
  "arrow.clockwise=arrow-clockwise"
  "arrow.right=arrow-right"
  "arrow.triangle.2.circlepath.circle.fill=arrow-repeat"
  "arrow.up.forward.app=box-arrow-up-right"
  "bubble.left.and.exclamationmark.bubble.right=chat-left-dots"
  "camera=camera"
  "captions.bubble=badge-cc"
  "checkmark=check-lg"
  "checkmark.bubble=chat-left-text"
  "checkmark.circle.fill=check-circle-fill"
  "checkmark.seal=patch-check"
  "checkmark.seal.fill=patch-check-fill"
  "checkmark.shield.fill=shield-fill-check"
  "circle=circle"
  "dial.high=speedometer2"
  "ear=ear"
  "ellipsis.circle=three-dots"
  "exclamationmark.triangle.fill=exclamation-triangle-fill"
  "eye=eye"
  "folder=folder2-open"
  "info.circle.fill=info-circle-fill"
  "lightbulb=lightbulb"
  "link=link-45deg"
  "lock.fill=lock-fill"
  "megaphone=megaphone"
  "music.note.list=music-note-list"
  "pause.fill=pause-fill"
  "person.badge.shield.checkmark=person-check"
  "person.crop.rectangle.stack=person-vcard"
  "person.fill=person-fill"
  "photo=image"
  "play.circle.fill=play-circle-fill"
  "play.fill=play-fill"
  "play.rectangle=play-btn"
  "plus=plus-lg"
  "quote.bubble=chat-quote"
  "quote.bubble.fill=chat-quote-fill"
  "rectangle.stack=collection"
  "rectangle.stack.badge.play=collection-play"
  "shippingbox=box-seam"
  "sidebar.trailing=layout-sidebar-reverse"
  "square.grid.2x2=grid"
  "terminal=terminal"
  "terminal.fill=terminal-fill"
  "text.book.closed=journal-text"
  "text.quote=quote"
  "waveform=soundwave"
  "xmark.circle.fill=x-circle-fill"
)

find_path(REELYARD_BOOTSTRAP_ICONS_DIR check-lg.svg
  PATHS /usr/share/bootstrap-icons/svg /usr/share/bootstrap-icons
  DOC "Folder of the Bootstrap Icons SVGs (Debian package bootstrap-icons)")
if(NOT REELYARD_BOOTSTRAP_ICONS_DIR)
  message(FATAL_ERROR "Bootstrap Icons not found: install the bootstrap-icons package (scripts/bootstrap)")
endif()

set(_icons_qrc "${CMAKE_CURRENT_BINARY_DIR}/icons.qrc")
set(_icons_body "<RCC>\n  <qresource prefix=\"/icons\">\n")
foreach(_entry IN LISTS REELYARD_ICON_TABLE)
  string(REPLACE "=" ";" _pair "${_entry}")
  list(GET _pair 0 _symbol)
  list(GET _pair 1 _glyph)
  set(_file "${REELYARD_BOOTSTRAP_ICONS_DIR}/${_glyph}.svg")
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "Icon table: ${_symbol} maps to ${_glyph}, which the Bootstrap set lacks")
  endif()
  string(APPEND _icons_body "    <file alias=\"${_symbol}.svg\">${_file}</file>\n")
endforeach()
string(APPEND _icons_body "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT "${_icons_qrc}" CONTENT "${_icons_body}")
target_sources(reelyard_theme PRIVATE "${_icons_qrc}")
