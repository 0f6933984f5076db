# Helpers shared by the folders' CMakeLists.

# brinmoor_target_defaults(target): our warnings and the repository root as include root.
function(brinmoor_target_defaults target)
  target_compile_options(${target} PRIVATE ${BRINMOOR_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# brinmoor_layer(<folder> [DEPENDS <folder>...]): the static library brinmoor_<folder> of every source in the
# folder (a folder may add more with target_sources), linked to the layers below it. The game's folders form
# one stack, each seeing only what is below it:
#
#   engine <- services <- host <- coins <- framework <- puzzles, social <- app
#
# The include root is the repository, so any header is reachable by path; the configure step therefore reads
# every file of the folder and fails on an include of a folder that is not below it.
function(brinmoor_layer folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS" ${ARGN})
  set(allowed ${folder} engine)
  foreach(dep IN LISTS LAYER_DEPENDS)
    get_property(below GLOBAL PROPERTY BRINMOOR_LAYER_SEES_${dep})
    list(APPEND allowed ${dep} ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY BRINMOOR_LAYER_SEES_${folder} ${allowed})
  brinmoor_check_includes(${folder} ${CMAKE_CURRENT_SOURCE_DIR} ${allowed})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(brinmoor_${folder} STATIC ${sources})
  brinmoor_target_defaults(brinmoor_${folder})
  set(libs ferry)
  foreach(dep IN LISTS LAYER_DEPENDS)
    list(APPEND libs brinmoor_${dep})
  endforeach()
  target_link_libraries(brinmoor_${folder} PUBLIC ${libs})
endfunction()

# brinmoor_check_includes(<folder> <dir> <allowed folder>...): fails the configure step when a file under <dir>
# includes "<other>/..." for a game folder <other> that is not allowed.
function(brinmoor_check_includes folder dir)
  set(game_folders engine services host coins framework puzzles social app tests bench server tools)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" included "${line}")
      if(included IN_LIST game_folders AND NOT included IN_LIST ARGN)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
        message(FATAL_ERROR "${shown}: includes ${included}/, which ${folder}/ must not see "
                            "(${folder}/ sees ${ARGN}); move the shared code down a layer")
      endif()
    endforeach()
  endforeach()
endfunction()
