# Optional instrumented builds: AddressSanitizer with UndefinedBehaviorSanitizer, and libFuzzer targets.
option(ZEF_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(ZEF_FUZZ "Build the libFuzzer targets under tests/fuzz (needs clang)" OFF)

if(ZEF_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZEF_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

if(ZEF_SANITIZE OR ZEF_FUZZ)
  # Every target, Qt plug-ins included, so that instrumented code never calls uninstrumented
  # containers built with other layouts; a finding stops the program instead of scrolling by.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  if(ZEF_FUZZ)
    # Coverage for the fuzzers' guidance; the sanitizer runtime serves it in every program.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  set(ZEF_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
