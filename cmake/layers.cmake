# The layers of the tree and what each may include. Before any layer's library is built, every
# source of every layer's folders is checked to include only headers of its own layer and of the
# layers it uses (cmake/check_includes.cmake), so that an include running the wrong way fails the
# build.
#
#   lomirka_layer(FOLDERS dir... [USES dir...])
#
# FOLDERS are the layer's own folders (each without its subfolders); USES are the folders of the
# layers below it, each with its subfolders.
function(lomirka_layer)
  cmake_parse_arguments(PARSE_ARGV 0 LAYER "" "" "FOLDERS;USES")
  set(allowed ${LAYER_FOLDERS})
  foreach(use ${LAYER_USES})
    list(APPEND allowed "${use}/")
  endforeach()
  list(JOIN allowed "," allowed)
  foreach(folder ${LAYER_FOLDERS})
    set_property(GLOBAL APPEND PROPERTY LOMIRKA_LAYER_RULES "${folder}=${allowed}")
  endforeach()
endfunction()

# The check, which the given targets wait for.
function(lomirka_check_layers)
  get_property(rules GLOBAL PROPERTY LOMIRKA_LAYER_RULES)
  string(REPLACE ";" "|" rules "${rules}")
  add_custom_target(lomirka_layers
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DRULES=${rules}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake
    VERBATIM)
  foreach(target ${ARGN})
    add_dependencies(${target} lomirka_layers)
  endforeach()
endfunction()
