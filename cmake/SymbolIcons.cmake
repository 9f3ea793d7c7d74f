# Fallback images of the views' symbol icons (src/ui/common/SymbolIcons.cpp), drawn for this
# program as SVG under data/icons/symbols and rendered to PNG at build time, so every symbol
# shows on a desktop without an icon theme (Debian's Qt reads no SVG without an extra
# module). A new symbol is one SVG there and one row in the table.
file(GLOB MEVO_SYMBOL_SVGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/symbols/*.svg)
set(MEVO_SYMBOL_PNGS "")
foreach(svg IN LISTS MEVO_SYMBOL_SVGS)
  get_filename_component(name ${svg} NAME)
  string(REGEX REPLACE "\\.svg$" ".png" name ${name})
  set(png ${CMAKE_BINARY_DIR}/icons/symbols/${name})
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/symbols
    COMMAND ${RSVG_CONVERT} --width 64 --height 64 --output ${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering the symbol ${name}"
    VERBATIM)
  list(APPEND MEVO_SYMBOL_PNGS ${png})
endforeach()
qt_add_resources(mevo_ui mevo_symbols PREFIX /mevo/symbols BASE ${CMAKE_BINARY_DIR}/icons/symbols
  FILES ${MEVO_SYMBOL_PNGS})
