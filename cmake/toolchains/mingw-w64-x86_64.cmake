# Cross-build for Windows x86-64 with Debian's mingw-w64 (GCC 12, posix thread model: std::thread and
# std::mutex need it). Libraries come from the mingw sysroot and from the dependency cache that
# scripts/windows-deps fills; the host's headers and libraries are never searched.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TC_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TC_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TC_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TC_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TC_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TC_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# The dependency cache: given on the command line or in the environment (scripts/build-windows sets it).
if(NOT TC_WINDOWS_DEPS AND DEFINED ENV{TC_WINDOWS_DEPS})
  set(TC_WINDOWS_DEPS "$ENV{TC_WINDOWS_DEPS}")
endif()
set(TC_WINDOWS_DEPS "${TC_WINDOWS_DEPS}" CACHE PATH "Prefix of the Windows libraries built by scripts/windows-deps")
# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TC_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${TC_MINGW_TRIPLET})
if(TC_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${TC_WINDOWS_DEPS}")
  list(PREPEND CMAKE_PREFIX_PATH "${TC_WINDOWS_DEPS}")
endif()
# Programs run on the build machine; headers, libraries and packages only from the roots above.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads only the cache's .pc files, with paths inside the cache.
set(ENV{PKG_CONFIG_LIBDIR} "${TC_WINDOWS_DEPS}/lib/pkgconfig:${TC_WINDOWS_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# No MinGW runtime DLL: libgcc, libstdc++ and winpthreads are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
