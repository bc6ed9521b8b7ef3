# Cross-compiling for 64-bit Arm Linux with Debian's cross compiler and multi-arch libraries
# (scripts/cross-arm64.sh installs them). Tests run under qemu-user through CMake's emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Multi-arch libraries live under /usr/lib/aarch64-linux-gnu, headers under /usr/include: search
# the host's prefixes, but only the arm64 library folder of them.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# "-L /": the arm64 loader and libc are the multi-arch ones under /lib/aarch64-linux-gnu.
# Pointing qemu at /usr/aarch64-linux-gnu instead mixes the cross toolchain's loader with the
# multi-arch libc, and every thread start then spins in pthread_create.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
