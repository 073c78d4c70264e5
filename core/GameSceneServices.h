#pragma once
// What the scene model asks of the running game: its sounds (a close-up's open and close sounds, door sounds, the
// random ambient sounds of a scene) go to the program-wide effect calls, and a door asks whether the game world's
// item window is showing an item. Every call reaches g_game at the moment of the call, so one instance serves the
// whole run (InstallScriptInterface installs it beside the script services).

#include "scene/SceneServices.h"

class GameSceneServices : public scene::SceneServices {
public:
    void PlayEffectSound(const std::string& name, bool loop) override;
    void StopEffectSound(const std::string& name) override;
    bool IsItemWindowBusy() override;
};
