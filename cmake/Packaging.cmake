# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh) installs what the
# install rules name under /usr and wraps it as vintrel_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vintrel)
set(CPACK_PACKAGE_VENDOR "The Vintrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CPACK_DEBIAN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "collect records out of web pages into CSV files")
set(CPACK_PACKAGE_DESCRIPTION [=[Vintrel cuts the text of web pages into records. Open a page in its
built-in browser, write a field list (the labels that stand before each
value), and Capture turns the page into one CSV line per record, appended
to an output file in GB18030. It can turn pages by itself, watch the
clipboard and harvest link addresses by wildcard.

vintrel-extract runs the same extraction on saved page texts from the
command line.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time libraries as dpkg-shlibdeps reads them off the programs; the CJK fonts are what the
# linker does not see: without them Chinese pages and the window's labels show boxes.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
