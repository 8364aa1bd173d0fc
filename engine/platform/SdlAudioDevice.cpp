/*
 * Plays clips through SDL_mixer, tying each sounding player to a mixer channel. The link has two
 * halves: the player stores the channel number as its voice, and m_channels stores the player as
 * that channel's owner. Calls that touch a channel first ask owns(), which needs both halves to
 * agree. open() must succeed before clips are loaded, and starting or restarting a sound goes
 * through start_channel.
 */
#include "engine/platform/SdlAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace engine {

namespace {

// A clip decoded by the mixer into the device's own format.
class SdlAudioClip : public AudioClip {
public:
    SdlAudioClip(std::filesystem::path path, double length, int rate, int channels, Mix_Chunk* chunk)
        : AudioClip(std::move(path), length, rate, channels), m_chunk(chunk) {}
    // Mix_FreeChunk also halts any channel still playing the chunk. Clips must therefore be gone
    // before Mix_CloseAudio.
    ~SdlAudioClip() override { Mix_FreeChunk(m_chunk); }
    Mix_Chunk* chunk() const { return m_chunk; }

private:
    Mix_Chunk* m_chunk;
};

constexpr int kInitialChannels = 16;

Mix_Chunk* chunk_of(const AudioPlayer& player) {
    // Gives null both for a player without a clip and for a clip of another AudioClip type;
    // start_channel then does nothing.
    auto* clip = dynamic_cast<const SdlAudioClip*>(player.clip());
    return clip ? clip->chunk() : nullptr;
}

int mixer_volume(const AudioPlayer& player) {
    // MIX_MAX_VOLUME is 128, so a volume of 0.5 gives 64. Muting leaves the player's own volume
    // unchanged.
    return player.mute() ? 0 : static_cast<int>(std::lround(player.volume() * MIX_MAX_VOLUME));
}

} // namespace

SdlAudioDevice::SdlAudioDevice() = default;

SdlAudioDevice::~SdlAudioDevice() {
    shut_down(); // players and chunks go while the mixer is still open
    // m_open is set only at the end of a successful open(); a failed one has already undone its
    // own steps, so nothing is closed twice.
    if (m_open) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioDevice::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_open = true;
    // The table is sized by the count the mixer reports, so a channel number is always a valid
    // index into it.
    m_channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(kInitialChannels)));
    return true;
}

std::unique_ptr<AudioClip> SdlAudioDevice::open_clip(const std::filesystem::path& file, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    // The mixer has converted the clip to the device's format: its rate and channels are the ones
    // that tell how long it plays.
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // For example, 44100 Hz, 2 channels and 16-bit samples give 176400 bytes per second, so a
    // chunk of 88200 bytes lasts 0.5 s. If the query yields zeros, the length is 0 rather than a
    // division by zero.
    const double bytes_per_second = double(rate) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    const double length = bytes_per_second > 0 ? chunk->alen / bytes_per_second : 0.0;
    return std::make_unique<SdlAudioClip>(file, length, rate, channels, chunk);
}

bool SdlAudioDevice::owns(const AudioPlayer& player) const {
    const int v = player.voice();
    // A player's voice can be out of date after its channel was given to another player, so the
    // number alone proves nothing. A voice of -1 fails the range check.
    return v >= 0 && static_cast<std::size_t>(v) < m_channels.size() &&
           m_channels[static_cast<std::size_t>(v)].owner == &player;
}

bool SdlAudioDevice::voice_sounding(const AudioPlayer& player) const {
    // Mix_Playing also counts paused channels, hence the second test.
    return owns(player) && Mix_Playing(player.voice()) && !Mix_Paused(player.voice());
}

void SdlAudioDevice::start_channel(AudioPlayer& player, bool looping) {
    Mix_Chunk* chunk = chunk_of(player);
    if (!chunk)
        return;
    // A restart silences the player's earlier sound first, or both would be heard together.
    if (owns(player))
        Mix_HaltChannel(player.voice());
    int channel = Mix_PlayChannel(-1, chunk, looping ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: the pool of players has grown past the mixer; double it.
        m_channels.resize(
            static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(m_channels.size()) * 2)));
        // After growing, for example from 16 to 32 channels, the second try can take a new one;
        // sounds already playing keep their channels.
        channel = Mix_PlayChannel(-1, chunk, looping ? -1 : 0);
    }
    if (channel < 0) {
        log_warning("audio: the mixer has no channel for {}: {}", player.clip()->name(), Mix_GetError());
        player.set_voice(-1);
        return;
    }
    // The mixer keeps volume per channel, so a reused channel would otherwise play at its previous
    // user's level.
    Mix_Volume(channel, mixer_volume(player));
    // Overwriting the entry also ends the claim of the channel's former owner, whose pause, stop
    // and volume calls then have no effect on it.
    m_channels[static_cast<std::size_t>(channel)] = {&player, looping};
    player.set_voice(channel);
}

void SdlAudioDevice::voice_play(AudioPlayer& player) {
    start_channel(player, player.loop());
}

void SdlAudioDevice::voice_pause(AudioPlayer& player) {
    if (owns(player))
        Mix_Pause(player.voice());
}

void SdlAudioDevice::voice_resume(AudioPlayer& player) {
    if (owns(player))
        Mix_Resume(player.voice());
}

void SdlAudioDevice::voice_stop(AudioPlayer& player) {
    if (owns(player)) {
        Mix_HaltChannel(player.voice());
        m_channels[static_cast<std::size_t>(player.voice())] = {};
    }
    // The voice is cleared even when the channel now belongs to someone else; that channel is left
    // playing.
    player.set_voice(-1);
}

void SdlAudioDevice::voice_volume(AudioPlayer& player) {
    if (owns(player))
        Mix_Volume(player.voice(), mixer_volume(player));
}

void SdlAudioDevice::voice_wrapped(AudioPlayer& player) {
    // A player switched to looping after it started (play, then set_loop) has a channel that plays
    // once; from its first turn on the mixer repeats the clip by itself.
    if (owns(player) && m_channels[static_cast<std::size_t>(player.voice())].looping &&
        Mix_Playing(player.voice()))
        return;
    // Reached when the channel was lost, has ended or was started to play once. The restart
    // records looping as true, so later wraps return early while the channel keeps playing.
    start_channel(player, true);
}

std::unique_ptr<AudioDevice> create_sdl_audio_device() {
    auto device = std::make_unique<SdlAudioDevice>();
    std::string error;
    if (!device->open(error)) {
        log_error("audio: SDL audio cannot start: {}", error);
        return nullptr;
    }
    log_info("audio: SDL mixer open ({} channels)", device->mixer_channels());
    return device;
}

} // namespace engine
