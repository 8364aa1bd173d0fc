// One voice that plays a clip: the music player or an effect player. Made by
// AudioDevice::create_player(); a few dozen bytes, so pools of them are cheap.
//
// Its state runs on frame time (the device advances it by each frame's unscaled time), whichever
// backend makes the sound: a player is playing for exactly its clip's length, on a phone, in a window
// and in a headless test alike. A muted player goes on playing, silently.
#pragma once

namespace engine {

class AudioClip;
class AudioDevice;

enum class AudioPlayerState { Stopped, Playing, Paused };

class AudioPlayer {
public:
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Changing the clip stops the player.
    const AudioClip* clip() const { return m_clip; }
    void set_clip(const AudioClip* clip);

    // May change while playing: a looping player that is switched off ends at the end of this pass.
    bool loop() const { return m_loop; }
    void set_loop(bool loop);

    bool mute() const { return m_mute; }
    void set_mute(bool mute);

    float volume() const { return m_volume; }
    void set_volume(float volume); // clamped to 0..1

    // Starts the clip from its beginning (also when paused or already playing). Without a clip
    // nothing happens.
    void play();
    // Holds the position; only a playing player pauses.
    void pause();
    // Continues a paused player where it was.
    void resume();
    // Ends playing and goes back to the start.
    void stop();

    AudioPlayerState state() const { return m_state; }
    bool is_playing() const { return m_state == AudioPlayerState::Playing; }
    bool is_paused() const { return m_state == AudioPlayerState::Paused; }
    // Seconds into the clip; 0 when stopped.
    double time() const { return m_time; }

    // The device's voice for this player (a mixer channel), or -1; for backends only.
    int voice() const { return m_voice; }
    void set_voice(int voice) { m_voice = voice; }

private:
    friend class AudioDevice;
    explicit AudioPlayer(AudioDevice* device) : m_device(device) {}
    // Moves the player on by dt seconds; the device calls this once a frame.
    void advance(double dt);

    AudioDevice* m_device; // none once the device has shut down: the player then only keeps its state
    const AudioClip* m_clip = nullptr;
    double m_time = 0;
    float m_volume = 1;
    AudioPlayerState m_state = AudioPlayerState::Stopped;
    bool m_loop = false;
    bool m_mute = false;
    int m_voice = -1;
};

} // namespace engine
