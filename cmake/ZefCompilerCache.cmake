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
