# Warnings as errors for our own targets; third-party and generated code opt out by not calling this.
function(virnak_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

option(VIRNAK_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(VIRNAK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
