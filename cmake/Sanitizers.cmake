# AddressSanitizer + UndefinedBehaviorSanitizer for the whole build (tests, host and module).
if(VORL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Under the sanitizers' instrumentation GCC reports standard-library internals (std::regex,
  # std::optional) as maybe uninitialized; those false alarms must not fail a -Werror build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
