# Every third-party library the core uses, gathered into one interface target so a
# new source file never needs a build change to reach them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Widgets Charts Network Test DBus)

pkg_check_modules(VIPS REQUIRED IMPORTED_TARGET vips-cpp)
pkg_check_modules(EXIV2 REQUIRED IMPORTED_TARGET exiv2)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(ARCHIVE REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo cairo)
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(AVAHI REQUIRED IMPORTED_TARGET avahi-client)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
find_library(CUPS_LIBRARY cups REQUIRED)
# The kiosk lockdown's keyboard grab and the pointer hot key (X11 only)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-keysyms)

add_library(mevo_deps INTERFACE)
# ASIO_DISABLE_STD_ALIGNED_ALLOC: Asio picks its allocator from a libstdc++ macro that exists
# only once a standard header has been included, so files including Asio first would allocate
# with one function and free with another (an ODR mismatch AddressSanitizer reports).
target_compile_definitions(mevo_deps INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_DISABLE_STD_ALIGNED_ALLOC)
target_link_libraries(mevo_deps INTERFACE
  Threads::Threads OpenSSL::Crypto OpenSSL::SSL SQLite::SQLite3 CURL::libcurl nlohmann_json::nlohmann_json
  PkgConfig::VIPS PkgConfig::EXIV2 PkgConfig::PUGIXML PkgConfig::ICU PkgConfig::PLIST PkgConfig::ARCHIVE
  PkgConfig::PANGOCAIRO PkgConfig::SECRET PkgConfig::AVAHI PkgConfig::GIO PkgConfig::SYSTEMD ${CUPS_LIBRARY}
  PkgConfig::XCB)
