# Compiles through ccache when it is installed. Paths under the source folder are hashed relative
# to it and the working folder is left out of the hash, so that every clone on the machine shares
# the objects in the user's cache folder.
option(ZEF_CCACHE "Compile through ccache when it is installed" ON)
find_program(ZEF_CCACHE_PROGRAM ccache)
if(ZEF_CCACHE AND ZEF_CCACHE_PROGRAM)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${ZEF_CCACHE_PROGRAM})
endif()

# Qt Test compiles the build folder into every test for QFINDTESTDATA, which no test here uses;
# without it a test's object is the same in every clone.
get_target_property(zef_test_definitions Qt5::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER zef_test_definitions EXCLUDE REGEX "^QT_TESTCASE_BUILDDIR=")
set_property(TARGET Qt5::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS ${zef_test_definitions})
