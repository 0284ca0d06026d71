// The preview's sound output on SDL2 audio: SDL's audio thread pulls every
// buffer it needs from the preview engine.
#pragma once

#include <SDL.h>

#include "preview_player.h"

namespace cadenzo {

inline constexpr uint16_t kSdlBufferFrames = 1024;

class SdlSoundDevice final : public IPreviewSoundDevice {
public:
    ~SdlSoundDevice() override { Close(); }
    bool Open(uint32_t rate, PreviewPull pull) override;
    void Close() override;

private:
    static void Callback(void* self, Uint8* stream, int length);
    PreviewPull m_Pull;
    SDL_AudioDeviceID m_Device = 0;
};

}  // namespace cadenzo
