# The Debian package of the program (cpack -G DEB in the build folder): the installed program
# folder under /usr/lib/norlo and /usr/bin/norlo. Library dependencies come from
# dpkg-shlibdeps; what the program loads at run time (Qt's plugins, the fonts, the server's
# tools for backups) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Norlo)
# The synopsis does not repeat the package's name; the extended description is what a user
# reads in the package manager before installing.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "purchase, sales and inventory management for small firms")
set(CPACK_PACKAGE_DESCRIPTION "\
Norlo 进销存 keeps the account books of a small trading or manufacturing\n\
firm: goods, clients, suppliers and staff, purchase orders, receiving notes,\n\
returns and payments, stock and its moving-average cost, with printed forms\n\
and lists.\n\
.\n\
Its windows and messages are in Simplified Chinese. Books live on an\n\
embedded engine in the user's own folder or on a PostgreSQL server that\n\
several computers share.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Norlo developers <dev@norlo.example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk, postgresql-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS postgresql)
set(CPACK_STRIP_FILES ON)
include(CPack)
