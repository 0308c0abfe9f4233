# Where an installed game keeps its parts, under the install prefix. The binary finds its
# data from its own place (TAMBRIK_DATA_FROM_BINARY), so an installed prefix and an unpacked
# package work alike wherever they lie.
include(GNUInstallDirs)
set(TAMBRIK_INSTALL_BINDIR "games" CACHE STRING "Where the game's binary goes under the prefix (games or bin)")
set(TAMBRIK_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/tambrik" CACHE STRING
  "Where content/ and assets/ go under the prefix")
foreach(dir TAMBRIK_INSTALL_BINDIR TAMBRIK_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix, not ${${dir}}")
  endif()
endforeach()
file(RELATIVE_PATH TAMBRIK_DATA_FROM_BINARY "/prefix/${TAMBRIK_INSTALL_BINDIR}" "/prefix/${TAMBRIK_INSTALL_DATADIR}")
