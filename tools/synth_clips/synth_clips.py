#!/usr/bin/env python3
"""Synthesises the reward layer's five sound clips as WAV files (22050 Hz, mono, 16-bit).

    python3 tools/synth_clips/synth_clips.py [OUT_DIR]     (default: assets/MG_AudioClips)

Every clip is made from sine partials, noise and envelopes with a fixed random seed, so running the
tool again writes byte-identical files. The two loops (the slot reels and the music) are rendered
with their note tails wrapped around to the start, so they repeat without a seam.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi


def seconds_to_frames(seconds):
    return int(round(seconds * RATE))


def add_wrapped(buf, start, samples):
    """Mixes samples into buf from start on, wrapping past the end (for seamless loops)."""
    n = len(buf)
    for i, s in enumerate(samples):
        buf[(start + i) % n] += s


def add_clipped(buf, start, samples):
    """Mixes samples into buf from start on; what falls past the end is dropped."""
    end = min(len(buf), start + len(samples))
    for i in range(max(0, start), end):
        buf[i] += samples[i - start]


def tone(freq, seconds, partials=((1.0, 1.0),), attack=0.005, decay=8.0, sustain=0.0,
         release=0.02, amp=1.0):
    """A note: a sum of (ratio, gain) partials under an attack / exponential decay / release envelope."""
    n = seconds_to_frames(seconds)
    rel = max(1, seconds_to_frames(release))
    att = max(1, seconds_to_frames(attack))
    out = [0.0] * n
    steps = [TWO_PI * freq * ratio / RATE for ratio, _ in partials]
    gains = [g for _, g in partials]
    for i in range(n):
        t = i / RATE
        env = math.exp(-decay * t) * (1.0 - sustain) + sustain
        if i < att:
            env *= i / att
        if i > n - rel:
            env *= (n - i) / rel
        s = 0.0
        for step, g in zip(steps, gains):
            s += g * math.sin(step * i)
        out[i] = amp * env * s
    return out


def noise_burst(rng, seconds, decay, amp, lowpass=0.5):
    """Decaying white noise through a one-pole low-pass (lowpass 0..1: 1 lets everything through)."""
    n = seconds_to_frames(seconds)
    out = [0.0] * n
    y = 0.0
    for i in range(n):
        x = rng.uniform(-1.0, 1.0)
        y += lowpass * (x - y)
        out[i] = amp * math.exp(-decay * i / RATE) * y
    return out


def fade_out(buf, seconds):
    n = min(len(buf), seconds_to_frames(seconds))
    for i in range(n):
        buf[len(buf) - n + i] *= 1.0 - (i + 1) / n


def normalise(buf, peak):
    top = max(1e-9, max(abs(s) for s in buf))
    return [s * peak / top for s in buf]


def write_wav(path, buf):
    frames = bytearray()
    for s in buf:
        v = max(-1.0, min(1.0, s))
        frames += struct.pack("<h", int(round(v * 32767)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


# --- the clips ------------------------------------------------------------------------------------

def button_click():
    """A short, bright tap: a pitched blip over a tiny noise transient."""
    rng = random.Random(11)
    buf = [0.0] * seconds_to_frames(0.08)
    add_clipped(buf, 0, tone(1760, 0.08, ((1, 1.0), (2, 0.35), (3, 0.1)), attack=0.001, decay=55, release=0.01))
    add_clipped(buf, 0, noise_burst(rng, 0.012, 300, 0.6, lowpass=0.7))
    fade_out(buf, 0.01)
    return normalise(buf, 0.8)


def dice_rattle():
    """Dice tumbling in a cup and across a board: woody knocks that thin out towards the end."""
    rng = random.Random(22)
    length = 0.8
    buf = [0.0] * seconds_to_frames(length)
    t = 0.0
    while t < length - 0.08:
        progress = t / length
        pitch = rng.uniform(700, 1300)
        knock = tone(pitch, 0.06, ((1, 1.0), (2.7, 0.4), (4.1, 0.15)), attack=0.0008, decay=70, release=0.01)
        tick = noise_burst(rng, 0.02, 220, 0.7, lowpass=0.45)
        gain = 1.0 - 0.55 * progress
        start = seconds_to_frames(t)
        add_clipped(buf, start, [s * gain for s in knock])
        add_clipped(buf, start, [s * gain for s in tick])
        t += rng.uniform(0.025, 0.05) + 0.09 * progress * progress
    fade_out(buf, 0.05)
    return normalise(buf, 0.8)


def slot_reels():
    """Spinning reels: ten even ticks a second over a low hum, one second that loops without a seam.

    The hum's frequencies are whole numbers of cycles per second and the tick tails wrap around, so
    the last sample leads straight into the first."""
    rng = random.Random(33)
    buf = [0.0] * RATE
    ticks = 10
    for k in range(ticks):
        start = k * RATE // ticks
        add_wrapped(buf, start, tone(2200 if k % 2 == 0 else 1980, 0.05, ((1, 1.0), (1.5, 0.3)),
                                     attack=0.0008, decay=90, release=0.01, amp=0.6))
        add_wrapped(buf, start, noise_burst(rng, 0.015, 260, 0.35, lowpass=0.6))
    for i in range(len(buf)):
        t = i / RATE
        buf[i] += 0.12 * math.sin(TWO_PI * 110 * t) + 0.06 * math.sin(TWO_PI * 220 * t) * (
            0.6 + 0.4 * math.sin(TWO_PI * 10 * t))
    return normalise(buf, 0.7)


def coin_fly():
    """A coin flying to the counter: a rising airy whoosh, then two bell-like chimes."""
    rng = random.Random(44)
    length = 0.5
    n = seconds_to_frames(length)
    buf = [0.0] * n
    y = 0.0
    for i in range(n):
        t = i / RATE
        cutoff = 0.05 + 0.35 * min(1.0, t / 0.3)  # the whoosh opens up as the coin speeds along
        y += cutoff * (rng.uniform(-1.0, 1.0) - y)
        swell = math.sin(math.pi * min(1.0, t / 0.45))
        buf[i] += 0.35 * swell * y
    bell = ((1, 1.0), (2.76, 0.35), (5.4, 0.15))
    add_clipped(buf, seconds_to_frames(0.12), tone(1318.5, 0.38, bell, attack=0.002, decay=9, release=0.05, amp=0.55))
    add_clipped(buf, seconds_to_frames(0.2), tone(1975.5, 0.3, bell, attack=0.002, decay=10, release=0.05, amp=0.5))
    fade_out(buf, 0.06)
    return normalise(buf, 0.8)


def note_freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def music_loop():
    """A bright, bouncy 24-second loop: 12 bars at 120 beats a minute over I-V-vi-IV in C major.

    Bass on the beat, off-beat chord stabs, a pentatonic lead and a soft hi-hat; every tail wraps
    around so the track loops cleanly."""
    rng = random.Random(55)
    bpm = 120
    beat = 60.0 / bpm
    bars = 12
    length = bars * 4 * beat
    buf = [0.0] * seconds_to_frames(length)

    # Roots and chord tones (MIDI) of C, G, Am, F.
    chords = [(48, (60, 64, 67)), (43, (59, 62, 67)), (45, (60, 64, 69)), (41, (60, 65, 69))]
    pluck = ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.08))
    bass_tone = ((1, 1.0), (2, 0.3), (3, 0.1))
    lead_tone = ((1, 1.0), (2, 0.25), (3, 0.18), (5, 0.05))
    pentatonic = [72, 74, 76, 79, 81, 84]

    # A two-bar lead phrase per chord pair, varied a little each time round.
    phrase_rhythm = [0, 1, 1.5, 2, 3, 3.5, 4, 5, 6, 6.5, 7]
    for bar in range(bars):
        root, tones = chords[bar % 4]
        bar_start = bar * 4 * beat
        for b in range(4):
            start = seconds_to_frames(bar_start + b * beat)
            bass_note = root if b % 2 == 0 else root + 7
            add_wrapped(buf, start, tone(note_freq(bass_note), beat * 0.9, bass_tone, attack=0.004,
                                         decay=3.5, release=0.03, amp=0.42))
            stab = seconds_to_frames(bar_start + (b + 0.5) * beat)
            for m in tones:
                add_wrapped(buf, stab, tone(note_freq(m), beat * 0.45, pluck, attack=0.003, decay=9,
                                            release=0.03, amp=0.11))
            # Hi-hat on every eighth, accented on the off-beat.
            for half in (0, 1):
                hat = seconds_to_frames(bar_start + (b + half * 0.5) * beat)
                add_wrapped(buf, hat, noise_burst(rng, 0.04, 120, 0.05 if half == 0 else 0.08, lowpass=0.9))
            if b == 0:  # a soft kick on the downbeat
                add_wrapped(buf, start, tone(55, 0.18, ((1, 1.0),), attack=0.001, decay=22, release=0.02, amp=0.5))

    for pair in range(bars // 2):
        pair_start = pair * 8 * beat
        chord_tones = [chords[(pair * 2) % 4][1], chords[(pair * 2 + 1) % 4][1]]
        prev = 2
        for k, pos in enumerate(phrase_rhythm):
            # Walk the pentatonic scale in small steps, leaning on tones of the chord underneath.
            step = rng.choice((-1, 1, 1, 2, -2, 0))
            idx = max(0, min(len(pentatonic) - 1, prev + step))
            note = pentatonic[idx]
            under = chord_tones[0] if pos < 4 else chord_tones[1]
            if k == len(phrase_rhythm) - 1:
                note = under[0] + 12  # end each phrase on the chord's root
            prev = idx
            dur = (phrase_rhythm[k + 1] - pos if k + 1 < len(phrase_rhythm) else 1.0) * beat
            add_wrapped(buf, seconds_to_frames(pair_start + pos * beat),
                        tone(note_freq(note), dur * 0.95, lead_tone, attack=0.01, decay=2.5, sustain=0.25,
                             release=0.04, amp=0.2))
    return normalise(buf, 0.75)


CLIPS = {
    "MG_AC_Button.wav": button_click,
    "MG_AC_SpinDice.wav": dice_rattle,
    "MG_AC_SpinSlots.wav": slot_reels,
    "MG_AC_Fly.wav": coin_fly,
    "MG_AC_BGM.wav": music_loop,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "assets", "MG_AudioClips"))
    os.makedirs(out_dir, exist_ok=True)
    for name, make in CLIPS.items():
        buf = make()
        path = os.path.join(out_dir, name)
        write_wav(path, buf)
        print(f"{path}: {len(buf) / RATE:.3f} s")


if __name__ == "__main__":
    main()
