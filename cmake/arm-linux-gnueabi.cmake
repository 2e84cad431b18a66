# Cross build for the key's processor: 32-bit little-endian ARMv4T Linux,
# Debian's arm-linux-gnueabi compiler with its own C library, and the
# target's other libraries from the folder scripts/arm-sysroot lays
# (KEY_SYSROOT, default build/arm-sysroot). Programs and tests run under
# qemu-arm.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

if(NOT KEY_SYSROOT)
  get_filename_component(KEY_SYSROOT "${CMAKE_CURRENT_LIST_DIR}/../build/arm-sysroot" ABSOLUTE)
endif()
set(KEY_SYSROOT "${KEY_SYSROOT}" CACHE PATH "Target libraries unpacked from the armel packages")
set(KEY_CROSS_LIBC /usr/arm-linux-gnueabi)
# Try-compiles see the same settings.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KEY_SYSROOT)

# Unwind tables let the crash handler's backtrace walk past the signal frame
# into the faulting function and its callers; without them GCC marks every
# function that cannot throw as not unwindable.
# GCC notes each place where it passes an argument differently since GCC
# 7.1; every target library and program is built by this one compiler.
set(_arch "-march=armv4t -marm -funwind-tables -D_FILE_OFFSET_BITS=64 -Wno-psabi")
set(_inc "-isystem ${KEY_SYSROOT}/usr/include -isystem ${KEY_SYSROOT}/usr/include/arm-linux-gnueabi")
set(CMAKE_C_FLAGS_INIT "${_arch} ${_inc}")
set(CMAKE_CXX_FLAGS_INIT "${_arch} ${_inc}")
set(_libdirs "${KEY_SYSROOT}/usr/lib/arm-linux-gnueabi" "${KEY_SYSROOT}/lib/arm-linux-gnueabi")
# DT_RPATH rather than RUNPATH: it also serves the libraries' own dependencies.
set(_link " -Wl,--disable-new-dtags")
foreach(_d ${_libdirs})
  string(APPEND _link " -L${_d} -Wl,-rpath-link,${_d} -Wl,-rpath,${_d}")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_link}")

set(CMAKE_FIND_ROOT_PATH "${KEY_SYSROOT}" "${KEY_CROSS_LIBC}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KEY_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${KEY_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${KEY_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test discovery and the tests run the target's programs through qemu; the
# dynamic loader and C library come from the cross compiler's folder.
# The processor model is the ARMv5TE one, the closest to the key's that
# Debian's armel C library runs on.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm926 -L ${KEY_CROSS_LIBC})
