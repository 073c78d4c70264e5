#pragma once
// What a "*.ptc" file describes, after parsing: a tree of folders holding emitter definitions, each with one or
// more particle layers. Definitions are immutable once parsed and shared by every emitter loaded from them.

#include <memory>
#include <string>
#include <vector>

namespace particles {

enum class Blend { ADDITIVE, ALPHA };

enum class Shape { POINT, CIRCLE, RING, RECT, LINE };

// One key of a curve over a particle's life; t runs from 0 (birth) to 1 (death).
struct SizeKey {
    float t = 0;
    float size = 0;
};

struct ColorKey {
    float t = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

struct Burst {
    int count = 0;
    float timeMs = 0; // within the cycle
};

struct LayerDef {
    std::string image = "@glow"; // a built-in ("@name") or a PNG below the file's "textures/" folder
    std::string imagePath;       // the PNG's full path, empty for a built-in
    Blend blend = Blend::ADDITIVE;
    float rate = 0;               // particles per second while the cycle runs
    std::vector<Burst> bursts;
    int maxParticles = 500;
    Shape shape = Shape::POINT;
    float shapeA = 0, shapeB = 0; // radius, or width and height, or length
    float lifeMin = 1000, lifeMax = 1000;    // ms
    float speedMin = 0, speedMax = 0;        // pixels per second
    float direction = 0;                     // degrees, clockwise from +x on the screen (-90 is up)
    float spread = 360;                      // degrees, centred on the direction
    float gravityX = 0, gravityY = 0;        // pixels per second squared
    float drag = 0;                          // per second; velocity shrinks by e^(-drag t)
    std::vector<SizeKey> sizes{{0, 16}};     // pixels
    float sizeVariation = 0;                 // 0..1: each particle's sizes scaled by 1 +- up to this
    float angleMin = 0, angleMax = 0;        // starting rotation, degrees
    float spinMin = 0, spinMax = 0;          // degrees per second
    bool align = false;                      // turned to face the way the particle moves
    int frames = 1;                          // the image is a strip of this many frames side by side
    float frameRate = 0;                     // frames per second; 0 plays the strip once over the life
    std::vector<ColorKey> colors{{0, 1, 1, 1, 1}};
};

struct EmitterDef {
    std::string name;
    int identity = 0; // unique in the library; shared by the emitter's duplicates
    float durationMs = 1000;
    bool loop = false;
    float warmupMs = 0;
    float updateStepMs = 1000.0f / 60.0f;
    bool interpolation = true;
    int positionMode = 0;
    int directionMode = 0;
    float x = 512, y = 384;
    std::vector<LayerDef> layers;
};

struct FolderDef {
    std::string name;
    FolderDef* parent = nullptr;
    // Entries in file order: folders and emitters interleaved as written.
    struct Entry {
        bool isFolder = false;
        std::unique_ptr<FolderDef> folder;
        std::shared_ptr<const EmitterDef> emitter;
        const std::string& Name() const { return isFolder ? folder->name : emitter->name; }
    };
    std::vector<Entry> entries;
};

struct PtcFile {
    std::string path;
    FolderDef root;
    bool hasTextures = false;
    int emitterCount = 0;
};

} // namespace particles
