/*
 * Drives a VideoDecoder from the owner's frame loop. Open loads the file through the engine, reads
 * the Theora headers, and makes a texture of the picture's size with a sprite centred on it.
 * Update advances the play clock and has the decoder convert the frame that is due into that
 * texture, and Render draws the sprite scaled to the size asked for. Close tears down the sprite,
 * then the texture, then the decoder; it runs at the start of every Open and in the destructor, so
 * one player can be reopened.
 */
#include "media/VideoPlayer.h"

#include "media/Sprite.h"
#include "media/VideoDecoder.h"

#include <cstdint>
#include <vector>

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { Close(); }

void VideoPlayer::Close() {
    // The sprite was built over m_texture, so it goes before the texture is freed.
    m_sprite.reset();
    if (m_texture) m_engine->Texture_Free(m_texture);
    // Zeroed so that a later Close (the next Open, or the destructor) does not free the same
    // handle again.
    m_texture = 0;
    m_decoder.reset();
}

bool VideoPlayer::Open(const std::string& fileName, const Vector2& size) {
    Close();
    m_playTime = 0.0f;

    // The decoder keeps its own copy of the file; the engine's buffer goes back at once.
    std::vector<std::uint8_t> bytes;
    std::uint32_t length = 0;
    if (void* data = m_engine->Resource_Load(fileName.c_str(), &length)) {
        const auto* begin = static_cast<const std::uint8_t*>(data);
        bytes.assign(begin, begin + length);
        m_engine->Resource_Free(data);
    }
    // Whether any bytes arrived decides which log line a header failure writes: a bad video or a
    // missing file.
    const bool loaded = !bytes.empty();
    m_decoder = std::make_unique<VideoDecoder>(std::move(bytes));
    std::string error;
    if (!m_decoder->ReadHeaders(&error)) {
        m_decoder.reset();
        if (loaded) m_engine->System_Log("Can't play video %s: %s", fileName.c_str(), error.c_str());
        else m_engine->System_Log("Can't find video: %s", fileName.c_str());
        return false;
    }

    if (!m_decoder->IsPictureConvertible())
        m_engine->System_Log("Video %s is not 4:2:0 Y'CbCr: its pictures are not shown", fileName.c_str());
    const int width = m_decoder->GetPictureWidth(), height = m_decoder->GetPictureHeight();
    m_texture = m_engine->Texture_Create(width, height);
    if (!m_texture) {
        m_engine->System_Log("Can't play video %s: no texture of %d x %d", fileName.c_str(), width, height);
        m_decoder.reset();
        return false;
    }
    m_sprite = std::make_unique<Sprite>(m_texture, 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    m_sprite->SetHotSpot(width * 0.5f, height * 0.5f);
    // Example: a 640 x 360 picture opened at size (1280, 720) gives scales 2 and 2, applied by
    // RenderExAt around the centre hot spot.
    m_scaleX = size.x / static_cast<float>(width);
    m_scaleY = size.y / static_cast<float>(height);
    return true;
}

bool VideoPlayer::Update(float dt) {
    m_playTime += dt;
    if (!m_decoder) return false;
    m_decoder->Decode(m_playTime, m_texture);
    // Activity is read after the decode, so Update turns false on the very call whose decode used
    // up the data.
    return m_decoder->IsActive();
}

bool VideoPlayer::IsPlaying() const { return m_decoder && m_decoder->IsActive(); }

void VideoPlayer::Render(const Vector2& pos) {
    if (m_sprite) m_sprite->RenderExAt(pos, 0.0f, m_scaleX, m_scaleY);
}

void VideoPlayer::SetColor(const ColorRGB& colour) {
    if (m_sprite) m_sprite->SetColor(colour.GetHWColor(), -1);
}
