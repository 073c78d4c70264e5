#pragma once
// Plays an Ogg/Theora video (picture only) into a texture of the picture's size and draws it as a sprite centred
// on a point at a wanted size. The owner opens a file, calls Update with the frame time each frame, asks
// IsPlaying and draws with Render; the last picture stays when the video ends.

#include "common/ValueTypes.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <string>

class Sprite;
class VideoDecoder;

class VideoPlayer {
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Opens `fileName` (through the engine's resources) to be drawn at `size` pixels, closing any open video
    // first. False, with a log line, when the file is missing or is no playable Ogg/Theora video.
    bool Open(const std::string& fileName, const Vector2& size);
    // Advances the play clock by dt seconds and shows the frame due. False when no video plays.
    bool Update(float dt);
    bool IsPlaying() const;
    // Draws the picture centred on `pos` at the size given to Open; nothing when no video is open.
    void Render(const Vector2& pos);
    // The colour (and alpha) the picture is multiplied with, for fades.
    void SetColor(const ColorRGB& colour);

    float GetPlayTime() const { return m_playTime; }
    // The texture the frames are converted into (0 when no video is open); the player owns it.
    HTEXTURE GetTexture() const { return m_texture; }
    // The sprite over the texture, or null; the player owns it.
    const Sprite* GetSprite() const { return m_sprite.get(); }

private:
    void Close();

    std::unique_ptr<VideoDecoder> m_decoder;
    HTEXTURE m_texture = 0;
    float m_playTime = 0.0f;
    EngineRef m_engine;
    std::unique_ptr<Sprite> m_sprite;
    float m_scaleX = 0.0f;
    float m_scaleY = 0.0f;
};
