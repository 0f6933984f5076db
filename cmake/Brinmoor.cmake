# Helpers shared by the folders' CMakeLists.

# brinmoor_target_defaults(target): our warnings and the repository root as include root.
function(brinmoor_target_defaults target)
  target_compile_options(${target} PRIVATE ${BRINMOOR_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
