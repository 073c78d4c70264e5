#pragma once
// The tests' view of the picture cache and of the engine's pictures (their friends): what a load would share, and
// which pictures are named ahead, decoded ahead or pending.

#include "platform/engine/EngineBase.h"
#include "platform/engine/PictureCache.h"
#include "platform/engine/PictureFile.h"

#include <string>

class PictureCachePeer {
public:
    // Whether a load of `file` now would share pixels already made.
    static bool HasPixelsOf(const PictureCache& cache, const std::string& file) { return cache.HasPixelsOf(file); }
    // Whether the workers' decode of `file`, named ahead, is done and kept for its load.
    static bool IsDecodedAhead(PictureCache& cache, const std::string& file) {
        cache.CollectDecoded();
        return cache.m_ahead.count(picture_file::FileKey(file)) > 0;
    }
    static std::size_t AheadBytes(const PictureCache& cache) { return cache.m_aheadBytes; }
};

class EngineBasePeer {
public:
    static bool IsPending(const EngineBase& engine, HTEXTURE tex) { return engine.IsPending(tex); }
    static bool IsNamedAhead(EngineBase& engine, const std::string& file) {
        return engine.m_pictures.IsNamedAhead(file);
    }
    static bool IsDecodedAhead(EngineBase& engine, const std::string& file) {
        return PictureCachePeer::IsDecodedAhead(engine.m_pictures, file);
    }
};
