#include "sdl_sound_device.h"

#include <cstring>

namespace cadenzo {

namespace {
constexpr int kFrameBytes = static_cast<int>(kPreviewChannels * sizeof(int16_t));
}

bool SdlSoundDevice::Open(uint32_t rate, PreviewPull pull)
{
    Close();
    // SDL would otherwise take SIGINT and SIGTERM for its own event queue,
    // which this program never reads: the program could not be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    m_Pull = std::move(pull);
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(kPreviewChannels);
    want.samples = kSdlBufferFrames;
    want.callback = &SdlSoundDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: the engine renders exactly this format.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_Pull = nullptr;
        return false;
    }
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void SdlSoundDevice::Close()
{
    if (m_Device == 0)
        return;
    // Closing waits for a running callback, so no pull follows.
    SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_Pull = nullptr;
}

void SdlSoundDevice::Callback(void* self, Uint8* stream, int length)
{
    auto* device = static_cast<SdlSoundDevice*>(self);
    const int frames = length / kFrameBytes;
    if (frames > 0 && device->m_Pull) {
        device->m_Pull(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(frames));
    }
    const int done = frames * kFrameBytes;
    if (done < length)
        std::memset(stream + done, 0, static_cast<std::size_t>(length - done));
}

}  // namespace cadenzo
