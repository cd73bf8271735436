# System packages the tree builds against (installed by scripts/setup).
option(TC_STATIC_DEPS "Link the libraries every run uses (C++ runtime, zlib, RE2, utf8proc, pugixml) and libcurl statically" ON)

# The Windows cross-build (cmake/toolchains/mingw-w64-x86_64.cmake) has its own libraries.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsDependencies.cmake)
  return()
endif()

# The linker. lld links the large sanitizer test executables in a fifth of the time of the default one
# (and folds identical code); when it is missing the compiler's default linker is used.
include(CheckLinkerFlag)
set(TC_LINKER "lld" CACHE STRING "Linker for -fuse-ld (empty: the compiler's default)")
if(TC_LINKER)
  check_linker_flag(CXX "-fuse-ld=${TC_LINKER}" TC_HAVE_LINKER_${TC_LINKER})
  if(TC_HAVE_LINKER_${TC_LINKER})
    # In the linker flags rather than the link options, so the checks of linker flags below try it too.
    foreach(kind EXE SHARED MODULE)
      string(APPEND CMAKE_${kind}_LINKER_FLAGS " -fuse-ld=${TC_LINKER}")
    endforeach()
  endif()
endif()

find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
# The generators alone (a cross build's host tools) need only these.
if(TC_HOST_TOOLS_ONLY)
  find_package(ZLIB REQUIRED)
  pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
  return()
endif()
if(TC_STATIC_DEPS)
  # Each shared library costs start-up time in the dynamic loader; the client starts on every command.
  set(ZLIB_USE_STATIC_LIBS ON)
  set(OPENSSL_USE_STATIC_LIBS TRUE)
  add_link_options(-static-libstdc++ -static-libgcc)
  # Compact relative relocations: the loader applies the executable's own relocations faster.
  # Warnings are fatal in the check: a linker that does not know the option only warns (lld 14), and
  # lld 14's own spelling writes packed relocations without the version tag the C library requires.
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs,--fatal-warnings" TC_HAVE_RELR_RELOCS)
  if(TC_HAVE_RELR_RELOCS)
    add_link_options(-Wl,-z,pack-relative-relocs)
  endif()
  # The client executable is linked at a fixed address: a position-independent one has the loader write
  # every vtable and pointer table of .data.rel.ro on each start (about 450 KiB of private pages).
  check_linker_flag(CXX "-no-pie" TC_HAVE_NO_PIE)
endif()
# libcurl and OpenSSL: linked in from the static archives that scripts/linux-deps builds (TC_LINUX_DEPS,
# passed by scripts/build); without TC_STATIC_DEPS the system's libcurl (libcurl4-openssl-dev's headers) is
# opened at run time by its file name, TC_CURL_SONAME, and libssl-dev's OpenSSL serves the rest.
set(TC_LINUX_DEPS "" CACHE PATH "Prefix of the OpenSSL and libcurl built by scripts/linux-deps")
if(TC_STATIC_DEPS)
  if(NOT TC_LINUX_DEPS OR NOT EXISTS "${TC_LINUX_DEPS}/.complete")
    message(FATAL_ERROR "The static libcurl is missing: run scripts/linux-deps and pass its prefix as TC_LINUX_DEPS "
      "(scripts/build does both), or configure with -DTC_STATIC_DEPS=OFF for the system's libcurl")
  endif()
  # The prefix's OpenSSL, whatever an earlier configuration of this folder found.
  set(OPENSSL_INCLUDE_DIR "${TC_LINUX_DEPS}/include" CACHE PATH "" FORCE)
  set(OPENSSL_CRYPTO_LIBRARY "${TC_LINUX_DEPS}/lib/libcrypto.a" CACHE FILEPATH "" FORCE)
  set(OPENSSL_SSL_LIBRARY "${TC_LINUX_DEPS}/lib/libssl.a" CACHE FILEPATH "" FORCE)
endif()
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
# ldns (libldns-dev) reads zone files for `dv dns import`: its headers here, the library opened at run time.
pkg_check_modules(LDNS REQUIRED IMPORTED_TARGET ldns)
find_package(OpenSSL REQUIRED COMPONENTS SSL)
if(TC_STATIC_DEPS)
  add_library(PkgConfig::CURL STATIC IMPORTED GLOBAL)
  set_target_properties(PkgConfig::CURL PROPERTIES IMPORTED_LOCATION "${TC_LINUX_DEPS}/lib/libcurl.a"
    INTERFACE_INCLUDE_DIRECTORIES "${TC_LINUX_DEPS}/include" INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB
    INTERFACE_LINK_LIBRARIES "OpenSSL::SSL;OpenSSL::Crypto;ZLIB::ZLIB;Threads::Threads")
  set(TC_CURL_LINKED ON)
else()
  pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
  set(TC_CURL_SONAME "libcurl.so.4" CACHE STRING "File name of libcurl, opened on the first HTTP request")
  set(TC_CURL_LINKED OFF)
endif()
# GSS-API for NTLM proxy authentication (libkrb5-dev; the NTLMSSP mechanism is gss-ntlmssp, used
# at run time when installed). Without it NTLM proxy authentication reports that it is unavailable.
pkg_check_modules(GSSAPI IMPORTED_TARGET krb5-gssapi)

# Points a pkg-config target at the static archive of its library.
function(tc_use_static_archive target lib)
  find_library(archive_${lib} NAMES lib${lib}.a REQUIRED)
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${archive_${lib}};Threads::Threads")
endfunction()
if(TC_STATIC_DEPS)
  tc_use_static_archive(PkgConfig::RE2 re2)
  tc_use_static_archive(PkgConfig::UTF8PROC utf8proc)
  tc_use_static_archive(PkgConfig::PUGIXML pugixml)
endif()

# Libraries the client opens at run time, when a command first needs them (start-up loads none).
# libcrypto is opened only beside an opened libcurl: with libcurl linked in, the digests use the linked one.
set(TC_CRYPTO_SONAME "libcrypto.so.3" CACHE STRING "File name of libcrypto, opened for the first digest")
set(TC_LDNS_SONAME "libldns.so.3" CACHE STRING "File name of ldns, opened when a zone file is first read")
set(TC_GSSAPI_SONAME "libgssapi_krb5.so.2" CACHE STRING "File name of the GSS-API library, opened for NTLM proxies")
