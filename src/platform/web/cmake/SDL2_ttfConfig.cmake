# SDL2_ttf as scripts/web builds it for the web (a static library beside SDL2's).
if(NOT TARGET SDL2_ttf::SDL2_ttf)
  add_library(SDL2_ttf::SDL2_ttf STATIC IMPORTED GLOBAL)
  set_target_properties(SDL2_ttf::SDL2_ttf PROPERTIES
    IMPORTED_LOCATION "${TAMBRIK_WEB_PREFIX}/lib/libSDL2_ttf.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TAMBRIK_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${TAMBRIK_WEB_PREFIX}/lib/libfreetype.a")
endif()
set(SDL2_ttf_FOUND TRUE)
