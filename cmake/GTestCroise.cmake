# A cross build cannot use the build machine's GoogleTest libraries: build
# them from Debian's sources (package googletest) with the cross compiler.
# Defines GTest::gtest and GTest::gtest_main as find_package(GTest) does.
set(TARVO_GTEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT EXISTS ${TARVO_GTEST_SOURCES}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${TARVO_GTEST_SOURCES} (Debian: googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# The C runtime is linked statically, as in the rest of the cross build.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${TARVO_GTEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
