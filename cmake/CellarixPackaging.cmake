# Install rules and the Debian package: the executable, its desktop entry, AppStream metainfo,
# hicolor icons, manual page and Debian changelog. The QML views are compiled into the
# executable (qrc), so no QML files are installed; the Qt Quick modules they import are listed
# as package dependencies instead.
include(GNUInstallDirs)

set(CELLARIX_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/app.desktop.in
    ${CELLARIX_PACKAGING_DIR}/${CELLARIX_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo.xml.in
    ${CELLARIX_PACKAGING_DIR}/${CELLARIX_APP_ID}.metainfo.xml @ONLY)

install(TARGETS cellarix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CELLARIX_PACKAGING_DIR}/${CELLARIX_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CELLARIX_PACKAGING_DIR}/${CELLARIX_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian's place for the licences of what the package carries (ours and the vendored icons).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/cellarix)

# The Debian changelog and the manual page, gzipped as Debian policy wants them (-n: no name or
# time stamp inside, so the same sources give the same package).
find_program(CELLARIX_GZIP gzip REQUIRED)
function(cellarix_gzipped input output)
    configure_file(${input} ${CELLARIX_PACKAGING_DIR}/${output} @ONLY)
    add_custom_command(OUTPUT ${CELLARIX_PACKAGING_DIR}/${output}.gz
        COMMAND ${CELLARIX_GZIP} -9nf -k ${CELLARIX_PACKAGING_DIR}/${output}
        DEPENDS ${CELLARIX_PACKAGING_DIR}/${output} ${input}
        VERBATIM)
    string(REPLACE "." "_" target ${output})
    add_custom_target(cellarix_${target}_gz ALL DEPENDS ${CELLARIX_PACKAGING_DIR}/${output}.gz)
endfunction()
# The package's version has no Debian revision (a native package), so its changelog is
# changelog.gz, not changelog.Debian.gz.
cellarix_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog.in changelog)
cellarix_gzipped(${PROJECT_SOURCE_DIR}/packaging/cellarix.1.in cellarix.1)
install(FILES ${CELLARIX_PACKAGING_DIR}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/cellarix)
install(FILES ${CELLARIX_PACKAGING_DIR}/cellarix.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The artwork keeps the hicolor layout (<size>/apps/<file>.png, scalable/apps/<file>.svg); each
# image is installed under the application id, which is the icon name the desktop entry uses.
set(CELLARIX_ICON_SOURCE ${PROJECT_SOURCE_DIR}/resources/brand/hicolor)
file(GLOB cellarix_icons CONFIGURE_DEPENDS
    ${CELLARIX_ICON_SOURCE}/*/apps/*.png ${CELLARIX_ICON_SOURCE}/*/apps/*.svg)
foreach(icon IN LISTS cellarix_icons)
    file(RELATIVE_PATH relative ${CELLARIX_ICON_SOURCE} ${icon})
    get_filename_component(folder ${relative} DIRECTORY)
    get_filename_component(extension ${icon} LAST_EXT)
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${folder}
        RENAME ${CELLARIX_APP_ID}${extension})
endforeach()
# The tray glyph as symbolic icons, which trays that take icons by name recolour for their panel
# (BrandImages::trayIcon): <id>-symbolic and, with the badge, <id>-updates-symbolic.
install(FILES ${PROJECT_SOURCE_DIR}/resources/brand/symbolic/Glyph-symbolic.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${CELLARIX_APP_ID}-symbolic.svg)
install(FILES ${PROJECT_SOURCE_DIR}/resources/brand/symbolic/GlyphUpdates-symbolic.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${CELLARIX_APP_ID}-updates-symbolic.svg)
if(NOT cellarix_icons)
    message(STATUS "No application icons under resources/brand/hicolor yet; none installed")
endif()

# QML modules are loaded at run time, where dpkg-shlibdeps cannot see them. scripts/test checks
# this list against the imports qmlimportscanner finds in the views.
set(CELLARIX_DEB_QML_DEPENDS
    "qml6-module-qtqml, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtqml-workerscript"
    CACHE STRING "QML module packages the views import")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cellarix)
set(CPACK_PACKAGE_VENDOR "Cellarix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tray front end for the Homebrew package manager")
# Each line of the extended description within 80 columns (CPack indents it by one space).
set(CPACK_PACKAGE_DESCRIPTION
    "Cellarix keeps Homebrew formulae and casks up to date from the system tray:
it shows how many updates wait, runs upgrades, searches and installs, with an
embedded console for brew commands.")
set(CPACK_PACKAGE_CONTACT "The Cellarix developers <packages@cellarix.app>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://cellarix.app")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libqt6svg6 (SVG artwork: Qt's SVG image and icon plugins) comes from dpkg-shlibdeps, since the
# executable links Qt SVG.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CELLARIX_DEB_QML_DEPENDS}")
# Homebrew prints emoji (its beer mug among them); without a colour emoji font the console
# shows empty boxes in their place. Qt's own texts (dialog buttons) in the user's language come
# from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-color-emoji, qt6-translations-l10n")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_SOURCE_DIR}/dist)
include(CPack)
