# Compile settings shared by every target of our own code.
function(zef_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH QT_USE_QSTRINGBUILDER
    QT_DEPRECATED_WARNINGS_SINCE=0x050F00)
endfunction()

# A static library made of every source in the calling folder and in the SUBDIRS named.
function(zef_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;SUBDIRS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(subdir ${ARG_SUBDIRS})
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/*.h)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  zef_defaults(${target})
endfunction()

# A Qt Test program registered with CTest under the offscreen platform.
# Tests find their fixtures through ZEF_SOURCE_DIR and the build's programs through ZEF_BUILD_DIR
# and the variables ENVIRONMENT adds (NAME=value, generator expressions allowed). They come in the
# environment rather than compiled in, so that no object depends on where the clone lives.
function(zef_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt5::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  zef_defaults(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(environment QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=*.debug=false
                  ZEF_SOURCE_DIR=${PROJECT_SOURCE_DIR} ZEF_BUILD_DIR=${PROJECT_BINARY_DIR}
                  ${ARG_ENVIRONMENT} ${ZEF_SANITIZER_ENVIRONMENT})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "${environment}"
    TIMEOUT 300)
endfunction()
