#pragma once
// The drawing device of the particle manager. Constructing one makes it the current device, through which the
// manager creates its atlases; the current device must outlive the atlases' use (the game world creates it
// before the manager and destroys it after the manager's shut-down).

#include <memory>

class MP_Atlas;

class MP_Device {
public:
    MP_Device(int width, int height);
    virtual ~MP_Device();
    MP_Device(const MP_Device&) = delete;
    MP_Device& operator=(const MP_Device&) = delete;

    virtual bool Create() = 0;
    // Frees the texture of every atlas of the manager.
    virtual void Destroy();
    // When the device reports a loss: destroys and creates the device and has the manager rebuild its atlases.
    virtual void BeginScene();
    virtual void EndScene() = 0;
    // Reports a loss once.
    virtual bool IsLost() = 0;
    // A new atlas for the manager.
    virtual std::unique_ptr<MP_Atlas> NewAtlas(int width, int height, const char* fileName) = 0;

    // The device constructed last and still alive, or null.
    static MP_Device* GetDevice();
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

protected:
    int m_width;
    int m_height;
};
