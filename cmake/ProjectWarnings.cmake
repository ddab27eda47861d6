# Warnings for the project's own code; Qt and GoogleTest come in as system headers.
add_compile_options(-Wall -Wextra)
if(VORL_WERROR)
  add_compile_options(-Werror)
endif()
