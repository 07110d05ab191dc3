# cmake --install puts the programs and their libraries in one folder
# (lib/taliro-pro, found through $ORIGIN), talirolaunch on the PATH through a
# link in bin/, and the desktop entry, icon and AppStream data where the
# desktop's menu finds them.

install(TARGETS talirolaunch taliroweb talirosign RUNTIME DESTINATION ${TALIRO_INSTALL_LIBDIR})
install(TARGETS ossaril LIBRARY DESTINATION ${TALIRO_INSTALL_LIBDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/taliro-pro.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/pro.taliro.TaliroPro.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The prefix is known only at install time (cmake --install --prefix), so the
# link and the desktop entry's Exec line are made then.
install(CODE "
    set(TALIRO_INSTALL_LIBDIR \"${TALIRO_INSTALL_LIBDIR}\")
    set(TALIRO_INSTALL_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(TALIRO_INSTALL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
    set(TALIRO_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/resources/desktop/taliro-pro.desktop.in\")
")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake)
