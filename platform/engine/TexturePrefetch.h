#pragma once
// Lets code that holds only the Engine interface ask for pictures to be decoded ahead of their use (see
// EngineBase::Texture_Prefetch); an engine that cannot does nothing.

#include <string>
#include <vector>

class Engine;

// Replaces the pictures being decoded ahead with `filenames` (those of the old batch not yet taken are dropped).
void PrefetchTextures(Engine* engine, const std::vector<std::string>& filenames);
// Adds `filenames` to the pictures being decoded ahead, keeping the current ones.
void PrefetchMoreTextures(Engine* engine, const std::vector<std::string>& filenames);
