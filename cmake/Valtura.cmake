# Settings every target of the project shares; applied per target so nothing leaks globally.
function(valtura_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # Includes name their module ("store/Store.h"): one include path, the project's root.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  if(VALTURA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(VALTURA_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=thread)
  endif()
  if(WIN32)
    # GCC 12 warns falsely on std::string concatenation there (its bug 105329).
    target_compile_options(${target} PRIVATE -Wno-restrict)
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
    # A console program that needs no MinGW runtime DLLs beside it, so Wine and users can run it as is.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()

# What every test of the sanitizer build needs in its environment: LeakSanitizer is told which
# leaks are the C library's own. Appended, so options of the caller's LSAN_OPTIONS stay.
set(VALTURA_SANITIZER_TEST_PROPERTIES "")
if(VALTURA_SANITIZE)
  set(VALTURA_SANITIZER_TEST_PROPERTIES ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/support/leak-suppressions.txt")
endif()

# A GoogleTest executable registered with CTest. Under cross-compiling CTest runs it through
# CMAKE_CROSSCOMPILING_EMULATOR (Wine).
function(valtura_test name)
  cmake_parse_arguments(ARG "" "FILTER" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  if(NOT ARG_FILTER)
    set(ARG_FILTER "*")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  valtura_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_FILTER "${ARG_FILTER}"
                       PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 600 ${VALTURA_SANITIZER_TEST_PROPERTIES}
                                  ${ARG_PROPERTIES})
endfunction()

# A libFuzzer target `name` from `source` for the library `library`, which is instrumented for
# coverage in this build; so a fuzz build needs a build folder of its own (scripts/test uses
# build-fuzz) and clang.
function(valtura_fuzz_target name source library)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VALTURA_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  set(fuzz_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link ${fuzz_flags})
  target_link_options(${library} INTERFACE -fsanitize=address,undefined)

  add_executable(${name} ${source})
  valtura_defaults(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer ${fuzz_flags})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${library})
endfunction()
