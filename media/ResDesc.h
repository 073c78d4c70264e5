#pragma once
// The resource descriptors a resource script declares: one class per resource kind, each holding the
// parameters read from the script and, once asked for, the object it made. A ResourceManager owns every
// descriptor; a descriptor owns the object it made until Free or its destruction.

#include "platform/engine/Engine.h"

#include <cstdint>
#include <memory>
#include <string>

class Animation;
class DistortionMesh;
class Font;
class ResourceManager;
class ResourceScriptTokenizer;
class Sprite;
class StringTable;

// Resource kinds: the index of a descriptor list in the ResourceManager; a script keyword's kind is its token
// code minus 11.
enum class ResKind : int {
    Script = 0,
    Resource = 1,
    Texture = 2,
    Effect = 3,
    Music = 4,
    Stream = 5,
    Target = 6,
    Sprite = 7,
    Animation = 8,
    Font = 9,
    Particle = 10, // reserved: never filled
    Distortion = 11,
    StringTable = 12,
};
constexpr int RES_KIND_COUNT = 13;

// The kind's word for messages ("texture", "sprite", ...).
const char* ResKindWord(ResKind kind);

// Names, file names and texture names keep at most this many characters.
constexpr std::size_t MAX_RES_NAME = 127;

class ResDesc {
public:
    explicit ResDesc(ResKind kind) : m_kind(kind) {}
    virtual ~ResDesc() = default;
    ResDesc(const ResDesc&) = delete;
    ResDesc& operator=(const ResDesc&) = delete;

    // Releases the object made by the descriptor; the next request makes it again.
    virtual void Free() = 0;
    ResKind Kind() const { return m_kind; }

    std::string name;
    int resgroup = 0;   // stored, never used
    std::string script; // the resource script that declared it, for the log
    int line = 0;       // the line of that script where the declaration starts (0: not from a script)

protected:
    Engine* GetEngine() const { return m_engine.get(); }

private:
    ResKind m_kind;
    EngineRef m_engine;
};

// Marks a script already parsed into the manager (dropped after each ResourceManager::ChangeScript).
class RScript : public ResDesc {
public:
    RScript() : ResDesc(ResKind::Script) {}
    void Free() override {}
    // Parses the script `scriptName` into the manager, with the resources of every script it includes.
    // `includer` is the tokenizer of the including script (null at the top level); it reports the faults of
    // the include.
    static void Parse(ResourceManager* manager, ResourceScriptTokenizer* includer, const char* scriptName);
};

// A raw file, kept as the engine's buffer.
class RResource : public ResDesc {
public:
    RResource() : ResDesc(ResKind::Resource) {}
    ~RResource() override { Free(); }
    void* Get(ResourceManager* manager);
    void Free() override;
    std::string filename;

private:
    void* m_data = nullptr;
};

class RTexture : public ResDesc {
public:
    RTexture() : ResDesc(ResKind::Texture) {}
    ~RTexture() override { Free(); }
    HTEXTURE Get(ResourceManager* manager);
    void Free() override;
    // Adopts a texture already loaded (the manager's fallback for undeclared picture files).
    void Adopt(HTEXTURE texture) { m_texture = texture; }
    std::string filename;
    bool mipmap = false;

private:
    HTEXTURE m_texture = 0;
};

class REffect : public ResDesc {
public:
    REffect() : ResDesc(ResKind::Effect) {}
    ~REffect() override { Free(); }
    HEFFECT Get(ResourceManager* manager);
    void Free() override;
    std::string filename;

private:
    HEFFECT m_effect = 0;
};

class RMusic : public ResDesc {
public:
    RMusic() : ResDesc(ResKind::Music) {}
    ~RMusic() override { Free(); }
    HMUSIC Get(ResourceManager* manager);
    void Free() override;
    std::string filename;
    int amplify = 50;

private:
    HMUSIC m_music = 0;
};

class RStream : public ResDesc {
public:
    RStream() : ResDesc(ResKind::Stream) {}
    ~RStream() override { Free(); }
    HSTREAM Get(ResourceManager* manager);
    void Free() override;
    std::string filename;

private:
    HSTREAM m_stream = 0;
};

class RTarget : public ResDesc {
public:
    RTarget() : ResDesc(ResKind::Target) {}
    ~RTarget() override { Free(); }
    HTARGET Get(ResourceManager* manager);
    void Free() override;
    int width = 256;
    int height = 256;
    bool zbuffer = false;

private:
    HTARGET m_target = 0;
};

// The parameters a Sprite block and an Animation block share.
struct SpriteParams {
    std::string texture;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    float hotX = 0.0f, hotY = 0.0f;
    int blend = BLEND_DEFAULT;
    std::uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    bool flipX = false, flipY = false;
};

class RSprite : public ResDesc {
public:
    RSprite();
    ~RSprite() override;
    // The sprite, made on the first call over the texture the manager gives for `texture`.
    Sprite* Get(ResourceManager* manager);
    void Free() override;
    SpriteParams sprite;

protected:
    explicit RSprite(ResKind kind);
    // Applies colour, z, blend mode, hot spot and flips to a new sprite or animation.
    void Setup(Sprite& made) const;
    std::unique_ptr<Sprite> m_made;
};

class RAnimation : public RSprite {
public:
    RAnimation();
    ~RAnimation() override;
    Animation* Get(ResourceManager* manager);
    int frames = 1;
    float fps = 12.0f;
    int mode = 4; // forward, loop
    float delayFirst = 0.0f, delaySecond = 0.0f;
    int originWidth = 0;
};

class RFont : public ResDesc {
public:
    RFont();
    ~RFont() override;
    Font* Get(ResourceManager* manager);
    void Free() override;
    std::string filename;
    bool mipmap = false;
    int blend = BLEND_DEFAULT;
    std::uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    float scale = 1.0f, proportion = 1.0f, tracking = 0.0f, spacing = 1.0f, rotation = 0.0f;

private:
    std::unique_ptr<Font> m_font;
};

class RDistort : public ResDesc {
public:
    RDistort();
    ~RDistort() override;
    DistortionMesh* Get(ResourceManager* manager);
    void Free() override;
    std::string texture;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    int cols = 2, rows = 2;
    int blend = BLEND_DEFAULT;
    std::uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;

private:
    std::unique_ptr<DistortionMesh> m_mesh;
};

class RStringTable : public ResDesc {
public:
    RStringTable();
    ~RStringTable() override;
    StringTable* Get(ResourceManager* manager);
    void Free() override;
    std::string filename;

private:
    std::unique_ptr<StringTable> m_table;
};
