# The checks the fuzzers run, as a library of their own: the fuzzers call
# them from libFuzzer, and the reliability tests replay the seed corpus and
# every saved finding through them in the ordinary build.
if(NOT TARGET tavlo_fuzz_checks)
  # The backend double comes from the tests' support, which a build of the
  # fuzzers alone has not added.
  if(NOT TARGET tavlo_test_backend)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tests/support" "${CMAKE_BINARY_DIR}/tests/support")
  endif()
  set(tavlo_fuzz_dir "${CMAKE_CURRENT_LIST_DIR}")
  add_library(tavlo_fuzz_checks STATIC
    "${tavlo_fuzz_dir}/fuzz_support.cpp"
    "${tavlo_fuzz_dir}/picture_check.cpp"
    "${tavlo_fuzz_dir}/answer_line_check.cpp"
    "${tavlo_fuzz_dir}/answer_number_check.cpp"
    "${tavlo_fuzz_dir}/png_check.cpp")
  target_include_directories(tavlo_fuzz_checks PUBLIC "${tavlo_fuzz_dir}")
  target_link_libraries(tavlo_fuzz_checks PUBLIC tavlo_program tavlo_platform_internal tavlo_picture_codec tavlo_picture_convert tavlo_test_backend)
  find_package(ZLIB REQUIRED)
  target_link_libraries(tavlo_fuzz_checks PRIVATE ZLIB::ZLIB)
  # The sound player's reading, where the player is built.
  if(TARGET plany_sound)
    target_sources(tavlo_fuzz_checks PRIVATE "${tavlo_fuzz_dir}/wav_check.cpp")
    target_link_libraries(tavlo_fuzz_checks PUBLIC plany_sound)
    target_compile_definitions(tavlo_fuzz_checks PUBLIC TAVLO_FUZZ_WAV=1)
  endif()
endif()
