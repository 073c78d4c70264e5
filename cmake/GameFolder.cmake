# The program goes into the runnable game folder build/game/, which demo/CMakeLists.txt fills with the demo game
# (config.lua, data.pak, fonts and particle files). The small test game of the game-world tests is assembled the
# same way into build/testgame/: config.lua, data.pak packed from its data folder, and the fonts read from disk.
set(ADV_GAME_DIR ${CMAKE_BINARY_DIR}/game)
set_target_properties(adventure PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ADV_GAME_DIR})
if(TARGET demo_game)
  add_dependencies(adventure demo_game)
endif()

set(ADV_TEST_GAME_SOURCE ${CMAKE_SOURCE_DIR}/tests/core/data/game)
set(ADV_TEST_GAME_DIR ${CMAKE_BINARY_DIR}/testgame)
# Names in the pack start with "data/", as the game asks for them.
adv_add_pack(testgame_pack ${ADV_TEST_GAME_SOURCE} ${ADV_TEST_GAME_DIR}/data.pak)
add_custom_target(testgame_folder ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ADV_TEST_GAME_SOURCE}/config.lua ${ADV_TEST_GAME_DIR}/config.lua
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_BINARY_DIR}/data/fonts ${ADV_TEST_GAME_DIR}/data/fonts
  DEPENDS game_font_system game_font_dialogs game_font_eyespy
  COMMENT "Filling the test game folder ${ADV_TEST_GAME_DIR}"
  VERBATIM)
add_dependencies(testgame_folder testgame_pack)
