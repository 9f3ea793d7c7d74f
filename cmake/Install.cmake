# The application icon, the desktop entry and the systemd units, and where `cmake --install`
# puts them. The icon is drawn once as SVG; its PNG sizes are rendered from it at build time
# and also built into the program as a Qt resource, so the window and the tray item show it
# where no icon theme is installed.
include(GNUInstallDirs)

set(MEVO_APP_ID com.corvanta.zema-kiosk-mevo)
set(MEVO_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/${MEVO_APP_ID}.svg)
set(MEVO_ICON_SIZES 16 22 24 32 48 64 128 256)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(MEVO_ICON_PNGS "")
foreach(size IN LISTS MEVO_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${MEVO_ICON_SVG}
    DEPENDS ${MEVO_ICON_SVG}
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND MEVO_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${MEVO_APP_ID}.png)
endforeach()
qt_add_resources(mevo_ui mevo_icons PREFIX /mevo/icons BASE ${CMAKE_BINARY_DIR}/icons FILES ${MEVO_ICON_PNGS})

install(TARGETS mevo mevo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MEVO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The entry and the units name the program where it is installed, so they are written at
# install time, from the prefix given then (`cmake --install build --prefix ...`).
set(MEVO_CONFIGURED ${CMAKE_BINARY_DIR}/install-data)
install(CODE "
  set(MEVO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/data/${MEVO_APP_ID}.desktop.in\" \"${MEVO_CONFIGURED}/${MEVO_APP_ID}.desktop\" @ONLY)
  configure_file(\"${PROJECT_SOURCE_DIR}/data/systemd/zema-kiosk-mevo.user.service.in\" \"${MEVO_CONFIGURED}/user/zema-kiosk-mevo.service\" @ONLY)
  configure_file(\"${PROJECT_SOURCE_DIR}/data/systemd/zema-kiosk-mevo.system.service.in\" \"${MEVO_CONFIGURED}/system/zema-kiosk-mevo.service\" @ONLY)
")
install(FILES ${MEVO_CONFIGURED}/${MEVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# systemd looks in <prefix>/lib/systemd for both /usr and /usr/local, whatever the libdir.
install(FILES ${MEVO_CONFIGURED}/user/zema-kiosk-mevo.service DESTINATION lib/systemd/user)
install(FILES ${MEVO_CONFIGURED}/system/zema-kiosk-mevo.service DESTINATION lib/systemd/system)
