/*
 * Forwards the scene model's sound calls to the program-wide effect actions and answers the
 * item-window question from the live game world.
 */
#include "core/GameSceneServices.h"

#include "actions/Actions.h"
#include "core/Game.h"
#include "core/GameWorld.h"

void GameSceneServices::PlayEffectSound(const std::string& name, bool loop) { actions::PlayEffectSound(name, loop); }

void GameSceneServices::StopEffectSound(const std::string& name) { actions::StopEffectSound(name); }

bool GameSceneServices::IsItemWindowBusy() {
    const GameWorld* world = g_game ? g_game->GetWorld() : nullptr;
    return world && world->IsItemWindowActive();
}
