# Cross-builds the Windows program with Debian's mingw-w64 (64-bit).
# The -posix compiler variants provide std::thread and std::mutex; the
# default win32-threads variants do not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KLEM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KLEM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KLEM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KLEM_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${KLEM_MINGW_TRIPLE}-objdump)

# Libraries and packages come from mingw-w64's own tree, or from the trees of
# cross-built dependencies named in KLEM_WINDOWS_PREFIXES (the wxWidgets and
# GoogleTest builds of scripts/test-windows.sh).
set(KLEM_WINDOWS_PREFIXES "" CACHE STRING "Install trees of cross-built dependencies")
set(CMAKE_FIND_ROOT_PATH /usr/${KLEM_MINGW_TRIPLE} ${KLEM_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable: the C and C++ runtimes and winpthreads are
# linked in, so nothing beyond the DLLs that Windows ships is needed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Every add_test command of a program, and GoogleTest's test discovery, runs
# the program under Wine (through a wrapper that gives CTest LF line ends).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh)
