# GoogleTest for the Windows build, compiled from the sources that Debian's libgtest-dev installs,
# with their own options rather than our warnings.
set(VELMORA_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
if(NOT EXISTS ${VELMORA_GOOGLETEST_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "${VELMORA_GOOGLETEST_DIR} is missing: run scripts/setup")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)

# Its thread-safe mode needs one class that is written over std::mutex, which the C++ library of
# MinGW's Win32 thread model lacks; the tests bring a Win32 one, for GoogleTest and for themselves.
include_directories(BEFORE ${PROJECT_SOURCE_DIR}/tests/support/mingw)

get_directory_property(velmora_compile_options COMPILE_OPTIONS)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
add_subdirectory(${VELMORA_GOOGLETEST_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set_directory_properties(PROPERTIES COMPILE_OPTIONS "${velmora_compile_options}")

# It names its targets GTest::gmock_main and so on itself, like the installed package.
