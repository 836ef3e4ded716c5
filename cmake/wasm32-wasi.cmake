# Cross-compiling for WebAssembly (wasm32-wasi) with clang 14 and Debian's WASI libc and libc++.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

find_program(PV_WASM_CLANG NAMES clang-14 clang REQUIRED)
find_program(PV_WASM_CLANGXX NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER ${PV_WASM_CLANG})
set(CMAKE_CXX_COMPILER ${PV_WASM_CLANGXX})
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# The WASI libc, libc++ and libc++abi live beside the host's own headers; the host's folders
# are left out of the search entirely, so no host header (png.h, termios.h) can leak in.
set(PV_WASI_INCLUDE /usr/include/wasm32-wasi CACHE PATH "WASI libc headers")
set(PV_WASI_LIB /usr/lib/wasm32-wasi CACHE PATH "WASI libc, libc++ and libc++abi")
set(CMAKE_SYSROOT /usr)
# The wasm libc++ is built without exceptions; so is everything linked against it.
set(CMAKE_C_FLAGS_INIT "-nostdlibinc -isystem ${PV_WASI_INCLUDE}")
set(CMAKE_CXX_FLAGS_INIT
    "-nostdlibinc -isystem ${PV_WASI_INCLUDE}/c++/v1 -isystem ${PV_WASI_INCLUDE} -fno-exceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${PV_WASI_LIB}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
