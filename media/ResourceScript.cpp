// The resource-script parser: reads a script's statements (Include and resource blocks) into a ResourceManager,
// with the block parser of every kind, the blend-mode and animation-mode lists and the error recovery. Every
// fault is one log line through the tokenizer, and parsing always goes on.

#include "media/ResDesc.h"
#include "media/ResourceManager.h"
#include "media/ResourceScriptTokenizer.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

bool IsResourceKeyword(int type) { return type >= tok::RES_FIRST && type <= tok::RES_LAST; }
bool IsCommand(int type) { return type == tok::INCLUDE || IsResourceKeyword(type); }
bool IsParameter(int type) { return type >= tok::PAR_FILENAME && type <= tok::PAR_MESH; }

std::string TokenText(const ResourceScriptTokenizer& tz) { return tz.Text(); }

// Skips to the next statement: reads up to the end of the text or an Include or resource keyword, which is put
// back to start the next statement.
void SkipToNextCommand(ResourceScriptTokenizer& tz) {
    for (;;) {
        const int type = tz.GetToken();
        if (type == tok::END || IsCommand(type)) {
            tz.PutBack();
            return;
        }
    }
}

// Inside a block. With ignore false: reads the next parameter token; false when the block ends ('}' read, or
// a statement or the end of text found and put back, which is reported). With ignore true: reports the current
// token as unsupported and skips up to the next parameter keyword, statement, '}' or end, put back.
bool SkipResourceParameter(ResourceScriptTokenizer& tz, bool ignore) {
    if (ignore) {
        tz.PostError("Unsupported resource parameter ", ".");
        for (;;) {
            const int type = tz.GetToken();
            if (type == tok::END || type == tok::CLOSEBLOCK || IsCommand(type) || IsParameter(type)) {
                tz.PutBack();
                return true;
            }
        }
    }
    const int type = tz.GetToken();
    if (type == tok::CLOSEBLOCK) return false;
    if (type == tok::END || IsCommand(type)) {
        tz.PutBack();
        tz.PostError("'}' missed, ", " encountered.");
        return false;
    }
    return true;
}

// Value readers: each reads the separator token (not checked) and then the value token.
std::string ReadText(ResourceScriptTokenizer& tz) {
    tz.GetToken();
    tz.GetToken();
    return TokenText(tz);
}
int ReadInt(ResourceScriptTokenizer& tz) {
    tz.GetToken();
    tz.GetToken();
    return tz.TokenAsInt();
}
float ReadFloat(ResourceScriptTokenizer& tz) {
    tz.GetToken();
    tz.GetToken();
    return tz.TokenAsFloat();
}
bool ReadBool(ResourceScriptTokenizer& tz) {
    tz.GetToken();
    tz.GetToken();
    return tz.TokenAsBool();
}
std::uint32_t ReadHex(ResourceScriptTokenizer& tz) {
    tz.GetToken();
    tz.GetToken();
    return tz.TokenAsHex();
}

// A list of constants, each after '=' or ',', changing bits of `bits` from the value it has.
void ParseBits(ResourceScriptTokenizer& tz, int& bits, bool animationMode) {
    for (;;) {
        const int sep = tz.GetToken();
        if (sep != tok::EQUALS && sep != tok::SEPARATOR) {
            tz.PutBack();
            return;
        }
        const int type = tz.GetToken();
        if (!animationMode) {
            switch (type) {
            case tok::CON_COLORMUL: bits &= ~BLEND_COLORADD; continue;
            case tok::CON_COLORADD: bits |= BLEND_COLORADD; continue;
            case tok::CON_ALPHABLEND: bits |= BLEND_ALPHABLEND; continue;
            case tok::CON_ALPHAADD: bits &= ~BLEND_ALPHABLEND; continue;
            case tok::CON_ZWRITE: bits |= BLEND_ZWRITE; continue;
            case tok::CON_NOZWRITE: bits &= ~BLEND_ZWRITE; continue;
            default: break;
            }
        } else {
            switch (type) {
            case tok::CON_FORWARD: bits &= ~1; continue;
            case tok::CON_REVERSE: bits |= 1; continue;
            case tok::CON_PINGPONG: bits |= 2; continue;
            case tok::CON_NOPINGPONG: bits &= ~2; continue;
            case tok::CON_LOOP: bits |= 4; continue;
            case tok::CON_NOLOOP: bits &= ~4; continue;
            default: break;
            }
        }
        tz.PostError("Unsupported value ", ".");
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Block parsers: each starts its descriptor from the base (every field copied) or the defaults, reads the
// parameters it knows and reports the others, and returns the descriptor to be added.
// ---------------------------------------------------------------------------------------------------------------

// Parameters every kind with a file name shares; false when the token is not one of them.
template <class D>
bool FileParameter(ResourceScriptTokenizer& tz, D& d) {
    switch (tz.Type()) {
    case tok::PAR_FILENAME: d.filename = ReadText(tz); return true;
    case tok::PAR_RESGROUP: d.resgroup = ReadInt(tz); return true;
    default: return false;
    }
}

template <class D>
void ParseFileBlock(ResourceScriptTokenizer& tz, D& d) {
    while (SkipResourceParameter(tz, false))
        if (!FileParameter(tz, d)) SkipResourceParameter(tz, true);
}

void ParseTexture(ResourceScriptTokenizer& tz, RTexture& d) {
    while (SkipResourceParameter(tz, false)) {
        if (FileParameter(tz, d)) continue;
        if (tz.Type() == tok::PAR_MIPMAP)
            d.mipmap = ReadBool(tz);
        else
            SkipResourceParameter(tz, true);
    }
}

void ParseMusic(ResourceScriptTokenizer& tz, RMusic& d) {
    while (SkipResourceParameter(tz, false)) {
        if (FileParameter(tz, d)) continue;
        if (tz.Type() == tok::PAR_AMPLIFY)
            d.amplify = ReadInt(tz);
        else
            SkipResourceParameter(tz, true);
    }
}

void ParseTarget(ResourceScriptTokenizer& tz, RTarget& d) {
    while (SkipResourceParameter(tz, false)) {
        switch (tz.Type()) {
        case tok::PAR_RESGROUP: d.resgroup = ReadInt(tz); break;
        case tok::PAR_SIZE:
            d.width = ReadInt(tz);
            d.height = ReadInt(tz);
            break;
        case tok::PAR_ZBUFFER: d.zbuffer = ReadBool(tz); break;
        default: SkipResourceParameter(tz, true); break;
        }
    }
}

// A sprite parameter; false when the token is not one.
bool SpriteParameter(ResourceScriptTokenizer& tz, RSprite& d) {
    SpriteParams& s = d.sprite;
    switch (tz.Type()) {
    case tok::PAR_TEXTURE: s.texture = ReadText(tz); return true;
    case tok::PAR_RECT:
        s.x = ReadFloat(tz);
        s.y = ReadFloat(tz);
        s.w = ReadFloat(tz);
        s.h = ReadFloat(tz);
        return true;
    case tok::PAR_HOTSPOT:
        s.hotX = ReadFloat(tz);
        s.hotY = ReadFloat(tz);
        return true;
    case tok::PAR_BLENDMODE: ParseBits(tz, s.blend, false); return true;
    case tok::PAR_COLOR: s.color = ReadHex(tz); return true;
    case tok::PAR_ZORDER: s.z = ReadFloat(tz); return true;
    case tok::PAR_FLIP:
        s.flipX = ReadBool(tz);
        s.flipY = ReadBool(tz);
        return true;
    case tok::PAR_RESGROUP: d.resgroup = ReadInt(tz); return true;
    default: return false;
    }
}

void ParseSprite(ResourceScriptTokenizer& tz, RSprite& d) {
    while (SkipResourceParameter(tz, false)) {
        if (SpriteParameter(tz, d)) continue;
        switch (tz.Type()) {
        // Animation parameters are known names here but their values are not read: what follows is then
        // reported as one unsupported parameter.
        case tok::PAR_FRAMES:
        case tok::PAR_FPS:
        case tok::PAR_MODE:
        case tok::PAR_DELAY:
        case tok::PAR_ORIGINWIDTH: break;
        default: SkipResourceParameter(tz, true); break;
        }
    }
}

void ParseAnimation(ResourceScriptTokenizer& tz, RAnimation& d) {
    while (SkipResourceParameter(tz, false)) {
        if (SpriteParameter(tz, d)) continue;
        switch (tz.Type()) {
        case tok::PAR_FRAMES: d.frames = ReadInt(tz); break;
        case tok::PAR_FPS: d.fps = ReadFloat(tz); break;
        case tok::PAR_MODE: ParseBits(tz, d.mode, true); break;
        case tok::PAR_DELAY:
            d.delayFirst = ReadFloat(tz);
            d.delaySecond = ReadFloat(tz);
            break;
        case tok::PAR_ORIGINWIDTH: d.originWidth = ReadInt(tz); break;
        default: SkipResourceParameter(tz, true); break;
        }
    }
}

void ParseFont(ResourceScriptTokenizer& tz, RFont& d) {
    while (SkipResourceParameter(tz, false)) {
        if (FileParameter(tz, d)) continue;
        switch (tz.Type()) {
        case tok::PAR_MIPMAP: d.mipmap = ReadBool(tz); break;
        case tok::PAR_BLENDMODE: ParseBits(tz, d.blend, false); break;
        case tok::PAR_COLOR: d.color = ReadHex(tz); break;
        case tok::PAR_ZORDER: d.z = ReadFloat(tz); break;
        case tok::PAR_SCALE: d.scale = ReadFloat(tz); break;
        case tok::PAR_PROPORTION: d.proportion = ReadFloat(tz); break;
        case tok::PAR_ROTATION: d.rotation = ReadFloat(tz); break;
        case tok::PAR_TRACKING: d.tracking = ReadFloat(tz); break;
        case tok::PAR_SPACING: d.spacing = ReadFloat(tz); break;
        default: SkipResourceParameter(tz, true); break;
        }
    }
}

void ParseDistortion(ResourceScriptTokenizer& tz, RDistort& d) {
    while (SkipResourceParameter(tz, false)) {
        switch (tz.Type()) {
        case tok::PAR_TEXTURE: d.texture = ReadText(tz); break;
        case tok::PAR_RECT:
            d.x = ReadFloat(tz);
            d.y = ReadFloat(tz);
            d.w = ReadFloat(tz);
            d.h = ReadFloat(tz);
            break;
        case tok::PAR_BLENDMODE: ParseBits(tz, d.blend, false); break;
        case tok::PAR_COLOR: d.color = ReadHex(tz); break;
        case tok::PAR_ZORDER: d.z = ReadFloat(tz); break;
        case tok::PAR_MESH:
            d.cols = ReadInt(tz);
            d.rows = ReadInt(tz);
            break;
        case tok::PAR_RESGROUP: d.resgroup = ReadInt(tz); break;
        default: SkipResourceParameter(tz, true); break;
        }
    }
}

void CopyCommon(const ResDesc& from, ResDesc& to) { to.resgroup = from.resgroup; }
void CopyFields(const RResource& f, RResource& t) { CopyCommon(f, t); t.filename = f.filename; }
void CopyFields(const REffect& f, REffect& t) { CopyCommon(f, t); t.filename = f.filename; }
void CopyFields(const RStream& f, RStream& t) { CopyCommon(f, t); t.filename = f.filename; }
void CopyFields(const RStringTable& f, RStringTable& t) { CopyCommon(f, t); t.filename = f.filename; }
void CopyFields(const RTexture& f, RTexture& t) {
    CopyCommon(f, t);
    t.filename = f.filename;
    t.mipmap = f.mipmap;
}
void CopyFields(const RMusic& f, RMusic& t) {
    CopyCommon(f, t);
    t.filename = f.filename;
    t.amplify = f.amplify;
}
void CopyFields(const RTarget& f, RTarget& t) {
    CopyCommon(f, t);
    t.width = f.width;
    t.height = f.height;
    t.zbuffer = f.zbuffer;
}
void CopyFields(const RSprite& f, RSprite& t) {
    CopyCommon(f, t);
    t.sprite = f.sprite;
}
void CopyFields(const RAnimation& f, RAnimation& t) {
    CopyCommon(f, t);
    t.sprite = f.sprite;
    t.frames = f.frames;
    t.fps = f.fps;
    t.mode = f.mode;
    t.delayFirst = f.delayFirst;
    t.delaySecond = f.delaySecond;
    t.originWidth = f.originWidth;
}
void CopyFields(const RFont& f, RFont& t) {
    CopyCommon(f, t);
    t.filename = f.filename;
    t.mipmap = f.mipmap;
    t.blend = f.blend;
    t.color = f.color;
    t.z = f.z;
    t.scale = f.scale;
    t.proportion = f.proportion;
    t.tracking = f.tracking;
    t.spacing = f.spacing;
    t.rotation = f.rotation;
}
void CopyFields(const RDistort& f, RDistort& t) {
    CopyCommon(f, t);
    t.texture = f.texture;
    t.x = f.x;
    t.y = f.y;
    t.w = f.w;
    t.h = f.h;
    t.cols = f.cols;
    t.rows = f.rows;
    t.blend = f.blend;
    t.color = f.color;
    t.z = f.z;
}

// Copies every field of the base (same kind) into a new descriptor, or keeps the defaults without one.
template <class D>
std::unique_ptr<D> StartFrom(const ResDesc* base) {
    auto d = std::make_unique<D>();
    if (const auto* b = static_cast<const D*>(base)) CopyFields(*b, *d);
    return d;
}

// Reads the block of a resource of `kind` (the '{' already read) into a new descriptor; null for kinds without
// a block parser (Particle), whose block is then read as statements.
std::unique_ptr<ResDesc> ParseBlock(ResourceScriptTokenizer& tz, ResKind kind, const ResDesc* base) {
    switch (kind) {
    case ResKind::Resource: { auto d = StartFrom<RResource>(base); ParseFileBlock(tz, *d); return d; }
    case ResKind::Effect: { auto d = StartFrom<REffect>(base); ParseFileBlock(tz, *d); return d; }
    case ResKind::Stream: { auto d = StartFrom<RStream>(base); ParseFileBlock(tz, *d); return d; }
    case ResKind::StringTable: { auto d = StartFrom<RStringTable>(base); ParseFileBlock(tz, *d); return d; }
    case ResKind::Texture: { auto d = StartFrom<RTexture>(base); ParseTexture(tz, *d); return d; }
    case ResKind::Music: { auto d = StartFrom<RMusic>(base); ParseMusic(tz, *d); return d; }
    case ResKind::Target: { auto d = StartFrom<RTarget>(base); ParseTarget(tz, *d); return d; }
    case ResKind::Sprite: { auto d = StartFrom<RSprite>(base); ParseSprite(tz, *d); return d; }
    case ResKind::Animation: { auto d = StartFrom<RAnimation>(base); ParseAnimation(tz, *d); return d; }
    case ResKind::Font: { auto d = StartFrom<RFont>(base); ParseFont(tz, *d); return d; }
    case ResKind::Distortion: { auto d = StartFrom<RDistort>(base); ParseDistortion(tz, *d); return d; }
    default: return nullptr;
    }
}

// A resource statement: the keyword is the current token. Leaves the tokenizer after the statement.
void ParseResource(ResourceManager& manager, ResourceScriptTokenizer& tz) {
    const ResKind kind = static_cast<ResKind>(tz.Type() - 11);
    const int line = tz.Line();
    tz.GetToken();
    const std::string name = TokenText(tz);
    if (manager.FindDescriptor(kind, name.c_str())) {
        tz.PostError("Resource ", " of the same type already has been defined.");
        SkipToNextCommand(tz);
        return;
    }
    const ResDesc* base = nullptr;
    if (tz.GetToken() == tok::BASED) {
        tz.GetToken();
        base = manager.FindDescriptor(kind, tz.Text());
        if (!base) tz.PostError("Base resource ", " is not defined.");
        tz.GetToken();
    }
    if (tz.Type() != tok::OPENBLOCK) {
        tz.PostError("Illegal resource syntax, ", " found; '{' expected.");
        SkipToNextCommand(tz);
        return;
    }
    std::unique_ptr<ResDesc> desc = ParseBlock(tz, kind, base);
    if (!desc) return;
    desc->name = name;
    desc->script = tz.ScriptName();
    desc->line = line;
    manager.AddDescriptor(kind, std::move(desc));
}

} // namespace

void RScript::Parse(ResourceManager* manager, ResourceScriptTokenizer* includer, const char* scriptName) {
    if (!manager || !scriptName) return;
    if (manager->FindDescriptor(ResKind::Script, scriptName)) {
        if (includer) includer->PostError("Script ", " already has been parsed.");
        return;
    }
    EngineRef engine;
    if (!engine.get()) return;
    std::uint32_t size = 0;
    void* data = engine->Resource_Load(scriptName, &size);
    if (!data) {
        if (includer)
            includer->PostError("Script ", " not found.");
        else
            engine->System_Log("Script '%s' not found.", scriptName);
        return;
    }
    // A zero-terminated copy; a zero byte inside the file ends the text there.
    std::string text(static_cast<const char*>(data), size);
    engine->Resource_Free(data);

    // The marker goes in first, so that a script including itself is refused.
    auto marker = std::make_unique<RScript>();
    marker->name = scriptName;
    const std::string markerName = marker->name;
    manager->AddDescriptor(ResKind::Script, std::move(marker));

    ResourceScriptTokenizer tz(markerName.c_str(), text.c_str());
    for (int type = tz.GetToken(); type != tok::END; type = tz.GetToken()) {
        if (type == tok::INCLUDE) {
            tz.GetToken();
            const std::string included = TokenText(tz);
            Parse(manager, &tz, included.c_str());
        } else if (IsResourceKeyword(type)) {
            ParseResource(*manager, tz);
        } else {
            tz.PostError("Unrecognized resource specificator ", ".");
            SkipToNextCommand(tz);
        }
    }
}
