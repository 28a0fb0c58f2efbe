# SPDX-License-Identifier: GPL-3.0-or-later
# Each layer's headers are reachable only as "<layer>/<file>.h" through an
# include folder of its own that holds nothing but a link to the layer. A
# target sees the layers it links and no others, so an include that goes
# the wrong way (document including window, say) does not compile.
function(quillary_layer target)
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME layer)
    set(root ${PROJECT_BINARY_DIR}/layers/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${layer} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# In the fuzz build the layers under test carry the fuzzer's coverage and
# the sanitizers.
function(quillary_fuzz_instrument target)
    if(QUILLARY_FUZZ)
        target_compile_options(${target} PRIVATE
            -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
    endif()
endfunction()
