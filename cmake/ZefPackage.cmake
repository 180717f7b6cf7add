# The installation root marker and the Debian package of the installation tree
# (`cpack -G DEB` in the build directory).
file(TOUCH ${PROJECT_BINARY_DIR}/.root)
install(FILES ${PROJECT_BINARY_DIR}/.root DESTINATION .)
# The About box links to it.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/zef-editor)

set(CPACK_PACKAGE_NAME zef-editor)
set(CPACK_PACKAGE_VENDOR "Velmoric Tools")
set(CPACK_PACKAGE_CONTACT "Velmoric Tools <support@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for zef type definitions")
set(CPACK_PACKAGE_DESCRIPTION
  "Loads a system's zef definition directory into one tree, edits types, fields, links, chains and metadata, and saves types to the database through zef.exe.")
set(CPACK_PACKAGE_VERSION 0.2.0)
# One self-contained installation tree; the editor finds it through .root.
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/zef-editor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Qt's own Russian catalogue for the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qttranslations5-l10n)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://example.org/zef-editor)
include(CPack)
