# System packages the tree builds against (installed by scripts/setup).
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(fmt REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
find_package(OpenSSL REQUIRED COMPONENTS SSL)
# GSS-API for NTLM proxy authentication (libkrb5-dev; the NTLMSSP mechanism is gss-ntlmssp, used
# at run time when installed). Without it NTLM proxy authentication reports that it is unavailable.
pkg_check_modules(GSSAPI IMPORTED_TARGET krb5-gssapi)
