# SDL2_image (SVG and PNG) as scripts/web builds it for the web; global, as the web
# backend links it into the SDL one.
if(NOT TARGET SDL2_image::SDL2_image)
  add_library(SDL2_image::SDL2_image STATIC IMPORTED GLOBAL)
  set_target_properties(SDL2_image::SDL2_image PROPERTIES
    IMPORTED_LOCATION "${TAMBRIK_WEB_PREFIX}/lib/libSDL2_image.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TAMBRIK_WEB_PREFIX}/include/SDL2")
endif()
set(SDL2_image_FOUND TRUE)
