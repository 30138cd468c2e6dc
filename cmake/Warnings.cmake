# spa_warnings(target): the project's warning set, errors when SPA_WERROR is on.
function(spa_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    -Woverloaded-virtual -Wnon-virtual-dtor)
  if(SPA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
