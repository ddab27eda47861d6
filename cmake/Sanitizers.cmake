# AddressSanitizer + UndefinedBehaviorSanitizer for the whole build (tests, host and module).
# GCC's flow analysis gives false "maybe uninitialized" warnings on instrumented library code.
if(VORL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()
