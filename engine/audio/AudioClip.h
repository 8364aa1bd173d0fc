// A loaded sound: its file and how long it plays. The device that loaded it owns it and keeps it
// until the device goes away; players point at it.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class AudioClip {
public:
    AudioClip(std::filesystem::path path, double length, int sample_rate, int channels);
    virtual ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The file name without folder and extension ("MG_AC_Button").
    std::string name() const { return m_path.stem().string(); }
    double length() const { return m_length; } // seconds
    int sample_rate() const { return m_sample_rate; }
    int channels() const { return m_channels; }

private:
    std::filesystem::path m_path;
    double m_length;
    int m_sample_rate;
    int m_channels;
};

} // namespace engine
