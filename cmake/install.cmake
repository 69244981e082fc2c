# What `cmake --install` puts where (GNUInstallDirs), and the Debian package
# that `cpack -G DEB` makes of the same files.
#
#   bin/gas, bin/gas-record
#   share/gas/Pictures/            the two pictures (found from bin/ by app/pictures.cpp)
#   share/applications/ID.desktop  the desktop menu's entry
#   share/metainfo/ID.metainfo.xml AppStream's description of the program
#   share/icons/hicolor/           the icon, in PNG sizes and as SVG
#   share/man/man1/                gas.1.gz, gas-record.1.gz
#   share/doc/gas/                 README.md, LICENSE, copyright, changelog.gz

# The program's reverse-DNS name, which names its desktop entry, its icon and
# its AppStream component, and the address it is handed out from.
set(GAS_APP_ID "org.example.gas" CACHE STRING "The program's reverse-DNS name (desktop entry, icon, AppStream)")
set(GAS_HOMEPAGE "https://gas.example.org" CACHE STRING "The program's home page; the screenshot lies under it")
set(GAS_CONTACT "gas@example.org" CACHE STRING "The address of the program's developers, for the package")

set(DIST ${PROJECT_SOURCE_DIR}/dist)
set(DIST_OUT ${CMAKE_BINARY_DIR}/dist)
configure_file(${DIST}/gas.desktop.in ${DIST_OUT}/${GAS_APP_ID}.desktop @ONLY)
configure_file(${DIST}/gas.metainfo.xml.in ${DIST_OUT}/${GAS_APP_ID}.metainfo.xml @ONLY)
configure_file(${DIST}/copyright ${DIST_OUT}/copyright @ONLY)

# The manual pages and the changelog, compressed as Debian keeps them (gzip -9n:
# no name, no time, so the same bytes every time).
set(GZIPPED)
foreach(page gas.1 gas-record.1 changelog)
  if(page STREQUAL changelog)
    configure_file(${DIST}/changelog ${DIST_OUT}/changelog @ONLY)
  else()
    configure_file(${DIST}/${page}.in ${DIST_OUT}/${page} @ONLY)
  endif()
  add_custom_command(OUTPUT ${DIST_OUT}/${page}.gz
    COMMAND gzip -9nkf ${DIST_OUT}/${page}
    DEPENDS ${DIST_OUT}/${page}
    VERBATIM
    COMMENT "Compressing ${page}")
  list(APPEND GZIPPED ${DIST_OUT}/${page}.gz)
endforeach()
add_custom_target(dist_files ALL DEPENDS ${GZIPPED})

install(TARGETS gas gas-record RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PICTURES} DESTINATION ${CMAKE_INSTALL_DATADIR}/gas/Pictures)
install(FILES ${DIST_OUT}/${GAS_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DIST_OUT}/${GAS_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${GAS_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${GAS_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/icons/gas.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${GAS_APP_ID}.svg)
install(FILES ${DIST_OUT}/gas.1.gz ${DIST_OUT}/gas-record.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${DIST_OUT}/copyright
  ${DIST_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: gas_VERSION_ARCH.deb, its dependencies found from the
# binaries by dpkg-shlibdeps (dpkg-dev), no maintainer scripts of its own (the
# desktop's triggers update the menu and the icon cache), the binaries stripped.
set(CPACK_PACKAGE_NAME gas)
set(CPACK_PACKAGE_VENDOR "the gas developers")
set(CPACK_PACKAGE_CONTACT "the gas developers <${GAS_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "educational simulation of a gas in a vessel with a moving partition")
set(CPACK_PACKAGE_HOMEPAGE_URL ${GAS_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Liberation Sans and Mono draw the texts in the faces the program asks for;
# DejaVu Sans Mono is the kit's face for a face that is not there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
# The long description under the summary; CPack puts the summary above it and
# indents it as a control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Hundreds to 10000 balls, the molecules of a gas, fly in straight lines in a
closed vessel, bounce off the walls and elastically off each other. A heavy
partition splits the vessel in two and moves like a free piston under their
blows. For each compartment the program measures the number of balls, their
temperature and their pressure, plots their history and prints a table; an
analysis shows Boltzmann's law, the ideal-gas law and the first law, and every
sample can be saved for a spreadsheet. In English and in Russian.

The package holds the window program, gas, and gas-record, which runs the
same program without a window from a script of keys and writes pictures,
states and samples.")
set(CPACK_GENERATOR DEB)
include(CPack)
