#pragma once
// Lets code that holds only the Engine interface ask for pictures to be decoded ahead of their use (see
// EngineBase::Texture_Prefetch); an engine that cannot does nothing.

#include <string>
#include <vector>

class Engine;

void PrefetchTextures(Engine* engine, const std::vector<std::string>& filenames);
