# AddressSanitizer + UndefinedBehaviorSanitizer for the whole build (tests, host and module).
if(VORL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
