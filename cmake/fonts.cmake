# Fonts come from Debian's fonts-paratype; they are copied (with their licence)
# into the build tree next to the art, never committed.
set(TAMBRIK_FONT_DIR "/usr/share/fonts/truetype/paratype" CACHE PATH "Where the PT fonts are installed")
set(TAMBRIK_FONT_FILES PTS55F.ttf PTS75F.ttf PTF55F.ttf PTF75F.ttf PTC75F.ttf)
set(TAMBRIK_BUILD_ASSETS "${CMAKE_BINARY_DIR}/assets")

set(_font_outputs)
foreach(font IN LISTS TAMBRIK_FONT_FILES)
  if(NOT EXISTS "${TAMBRIK_FONT_DIR}/${font}")
    message(FATAL_ERROR "Font ${TAMBRIK_FONT_DIR}/${font} is missing: install it with 'apt-get install fonts-paratype'")
  endif()
  add_custom_command(OUTPUT "${TAMBRIK_BUILD_ASSETS}/fonts/${font}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${TAMBRIK_FONT_DIR}/${font}" "${TAMBRIK_BUILD_ASSETS}/fonts/${font}"
    DEPENDS "${TAMBRIK_FONT_DIR}/${font}")
  list(APPEND _font_outputs "${TAMBRIK_BUILD_ASSETS}/fonts/${font}")
endforeach()
add_custom_command(OUTPUT "${TAMBRIK_BUILD_ASSETS}/fonts/LICENSE-paratype"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-paratype/copyright "${TAMBRIK_BUILD_ASSETS}/fonts/LICENSE-paratype"
  DEPENDS /usr/share/doc/fonts-paratype/copyright)
list(APPEND _font_outputs "${TAMBRIK_BUILD_ASSETS}/fonts/LICENSE-paratype")
add_custom_target(tambrik_fonts ALL DEPENDS ${_font_outputs})
set(TAMBRIK_BUILD_FONT_FILES ${_font_outputs})
