# The runnable game folder build/game/: the program, config.lua, data.pak packed from the game's data folder, and
# the files the runtime reads from disk (fonts and particle files with their textures). The game's source is the
# demo game when the tree has one, else the small test game.
if(EXISTS ${CMAKE_SOURCE_DIR}/demo/data AND EXISTS ${CMAKE_SOURCE_DIR}/demo/config.lua)
  set(ADV_GAME_SOURCE ${CMAKE_SOURCE_DIR}/demo)
else()
  set(ADV_GAME_SOURCE ${CMAKE_SOURCE_DIR}/tests/core/data/game)
endif()
set(ADV_GAME_DIR ${CMAKE_BINARY_DIR}/game)

set_target_properties(adventure PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ADV_GAME_DIR})
# Names in the pack start with "data/", as the game asks for them.
adv_add_pack(game_pack ${ADV_GAME_SOURCE} ${ADV_GAME_DIR}/data.pak)

set(game_folder_commands
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ADV_GAME_SOURCE}/config.lua ${ADV_GAME_DIR}/config.lua
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/data/fonts ${ADV_GAME_DIR}/data/fonts)
if(EXISTS ${ADV_GAME_SOURCE}/data/particles)
  list(APPEND game_folder_commands
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${ADV_GAME_SOURCE}/data/particles ${ADV_GAME_DIR}/data/particles)
endif()
add_custom_target(game_folder ALL ${game_folder_commands}
  DEPENDS game_font_system game_font_dialogs game_font_eyespy
  COMMENT "Filling the game folder ${ADV_GAME_DIR}"
  VERBATIM)
add_dependencies(adventure game_folder game_pack)
