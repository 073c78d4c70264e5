#pragma once
// Lets code that holds only the Engine interface ask for pictures to be decoded ahead of their use (see
// EngineBase::Texture_Prefetch), and read a file ahead without log lines; an engine that cannot does nothing.

#include <cstdint>
#include <string>
#include <vector>

class Engine;

// Replaces the pictures being decoded ahead with `filenames` (those of the old batch not yet taken are dropped).
void PrefetchTextures(Engine* engine, const std::vector<std::string>& filenames);
// Adds `filenames` to the pictures being decoded ahead, keeping the current ones.
void PrefetchMoreTextures(Engine* engine, const std::vector<std::string>& filenames);
// Adds `filenames` to be decoded once the start-up is over (the first frame is shown), keeping the current ones:
// pictures the first frame does not need. A load of one before then does not wait for it where the engine can
// put its decode off to its first use.
void PrefetchTexturesAfterStart(Engine* engine, const std::vector<std::string>& filenames);
// Resource_Load without its log lines (the packs, then the disk): for reading ahead what a later load will read
// and report on. Null on any failure; the bytes are freed with Resource_Free.
void* LoadResourceQuietly(Engine* engine, const std::string& filename, std::uint32_t* size);
