# Libraries of the Windows cross-build: zlib from the mingw sysroot (libz-mingw-w64-dev), the rest from the
# cache that scripts/windows-deps fills (TC_WINDOWS_DEPS, set by the toolchain file). Only static archives;
# the targets carry the names the Linux configuration gives them.
if(NOT TC_WINDOWS_DEPS OR NOT EXISTS "${TC_WINDOWS_DEPS}/.complete")
  message(FATAL_ERROR "The Windows libraries are missing: run scripts/windows-deps and pass its prefix as TC_WINDOWS_DEPS")
endif()
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# A folder configured before over another cache of libraries forgets what it found there, so that no
# archive or package of the old cache is linked.
if(NOT "$CACHE{TC_WINDOWS_DEPS_SEEN}" STREQUAL "${TC_WINDOWS_DEPS}")
  get_property(tc_cached DIRECTORY PROPERTY CACHE_VARIABLES)
  foreach(tc_var IN LISTS tc_cached)
    if(tc_var MATCHES "^TC_WINDOWS_(LIB|INC)_|^(fmt|nlohmann_json)_DIR$")
      unset(${tc_var} CACHE)
    endif()
  endforeach()
endif()
set(TC_WINDOWS_DEPS_SEEN "${TC_WINDOWS_DEPS}" CACHE INTERNAL "The library cache this folder was configured over")

find_package(nlohmann_json 3.10 REQUIRED)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)

# An imported target over one static archive and its header folder.
function(tc_windows_library target lib header)
  find_library(TC_WINDOWS_LIB_${lib} NAMES lib${lib}.a REQUIRED NO_CMAKE_SYSTEM_PATH)
  find_path(TC_WINDOWS_INC_${lib} NAMES ${header} REQUIRED)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${TC_WINDOWS_LIB_${lib}}"
    INTERFACE_INCLUDE_DIRECTORIES "${TC_WINDOWS_INC_${lib}}" INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
tc_windows_library(PkgConfig::RE2 re2 re2/re2.h Threads::Threads)
tc_windows_library(PkgConfig::UTF8PROC utf8proc utf8proc.h)
# The static utf8proc's header declares its functions without dllimport only under this name.
set_property(TARGET PkgConfig::UTF8PROC PROPERTY INTERFACE_COMPILE_DEFINITIONS UTF8PROC_STATIC)
tc_windows_library(PkgConfig::PUGIXML pugixml pugixml.hpp)
# ldns is built without libcrypto (zone files only); its public headers need the Winsock headers first.
tc_windows_library(PkgConfig::LDNS ldns ldns/ldns.h ws2_32)
# Its users include ldns/ldns.h alone: the Winsock headers (ws2tcpip.h brings winsock2.h) go before every
# source of theirs, without the COM headers, whose macro "interface" would rename a record field.
set_property(TARGET PkgConfig::LDNS PROPERTY INTERFACE_COMPILE_OPTIONS "SHELL:-include ws2tcpip.h")
set_property(TARGET PkgConfig::LDNS PROPERTY INTERFACE_COMPILE_DEFINITIONS WIN32_LEAN_AND_MEAN)
# The archive carries its own inet_pton and inet_ntop for old systems, which clash with Winsock's that
# libcurl imports: Winsock's are taken in first (before any archive), so the linker never pulls ldns's.
set_property(TARGET PkgConfig::LDNS PROPERTY INTERFACE_LINK_OPTIONS
  "LINKER:-u,__imp_inet_pton,-u,__imp_inet_ntop" "-lws2_32")
# A system library loaded on its first call instead of at every start: tc_delay_import(<dll> <variable>)
# sets <variable> to a delay-load import library made from the sysroot's import library's names. crypt32
# (Schannel's certificate checks) brings user32 and the window system's libraries with it in Wine, a third
# of the start-up of a command that sends nothing; bcrypt (random numbers, digests, Schannel) loads Wine's
# TLS library, a quarter of an empty program's start; shlwapi (the file associations of the system's
# starts) brings user32, gdi32 and imm32 with it, about 20 ms of every start under Wine.
function(tc_delay_import dll variable)
  set(delay "${CMAKE_BINARY_DIR}/windows-imports/lib${dll}_delay.a")
  if(NOT EXISTS "${delay}")
    find_program(TC_MINGW_NM NAMES ${TC_MINGW_TRIPLET}-nm REQUIRED)
    find_program(TC_MINGW_DLLTOOL NAMES ${TC_MINGW_TRIPLET}-dlltool REQUIRED)
    find_library(tc_${dll}_import NAMES ${dll} REQUIRED)
    execute_process(COMMAND "${TC_MINGW_NM}" -g --defined-only "${tc_${dll}_import}"
      OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL " I __imp_[A-Za-z0-9_@]+" symbols "${symbols}")
    list(TRANSFORM symbols REPLACE " I __imp_" "")
    list(REMOVE_DUPLICATES symbols)
    list(JOIN symbols "\n" exports)
    file(WRITE "${CMAKE_BINARY_DIR}/windows-imports/${dll}.def" "LIBRARY ${dll}.dll\nEXPORTS\n${exports}\n")
    execute_process(COMMAND "${TC_MINGW_DLLTOOL}" --input-def "${CMAKE_BINARY_DIR}/windows-imports/${dll}.def"
      --output-delaylib "${delay}" --dllname ${dll}.dll COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(${variable} "${delay}" PARENT_SCOPE)
endfunction()
tc_delay_import(crypt32 tc_crypt32_delay)
tc_delay_import(bcrypt TC_BCRYPT_DELAY)
tc_delay_import(shlwapi TC_SHLWAPI_DELAY)
# libcurl with Schannel.
tc_windows_library(PkgConfig::CURL curl curl/curl.h ZLIB::ZLIB ws2_32 "${tc_crypt32_delay}" "${TC_BCRYPT_DELAY}" advapi32 secur32)
set_property(TARGET PkgConfig::CURL PROPERTY INTERFACE_COMPILE_DEFINITIONS CURL_STATICLIB)
set(TC_CURL_LINKED ON)
# No libcrypto: the digests come from CNG (src/common/encoding/digest_windows.cpp).

# libcurl is linked in (src/net/http/curl_api_linked.cpp). The Linux build opens GSS-API at run time; kept
# so the sources that name it compile.
set(TC_GSSAPI_SONAME "gssapi64.dll" CACHE STRING "File name of the GSS-API library, opened for NTLM proxies")
