"""What the end-to-end sound test measures in a recording of the game (numpy).

OpenAL Soft's wave-file backend writes what the game mixes into a RIFF file: 16-bit or float
samples, plain or extensible format header. Times are seconds from the start of the file.
"""
import struct

import numpy as np


def read_mono(path):
    """The recording mixed down to one channel, as floats in [-1, 1], and its rate in Hz."""
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF wave file")
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        kind, size = struct.unpack("<4sI", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:  # extensible: the real format tag starts the sub-format GUID
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif kind == b"data":
            # A recording cut short has no final size in its header: take what is there.
            pcm = body if 0 < size <= len(data) - pos - 8 else data[pos + 8:]
            break
        pos += 8 + size + (size & 1)
    if fmt is None or pcm is None:
        raise ValueError(f"{path}: no format or no samples")
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        samples = np.frombuffer(pcm[:len(pcm) // 4 * 4], dtype="<f4").astype(np.float64)
    elif tag == 1 and bits == 16:
        samples = np.frombuffer(pcm[:len(pcm) // 2 * 2], dtype="<i2") / 32768.0
    else:
        raise ValueError(f"{path}: format {tag} with {bits} bits is not read here")
    samples = samples[:len(samples) // channels * channels].reshape(-1, channels)
    return samples.mean(axis=1), rate


def onset(samples, rate, level=1e-3):
    """When the first sound starts, in seconds; None in a silent recording."""
    loud = np.flatnonzero(np.abs(samples) > level)
    return loud[0] / rate if len(loud) else None


def band_levels(samples, rate, low, high, frame=0.05):
    """The energy between low and high Hz in consecutive frames of `frame` seconds, in dB."""
    n = int(frame * rate)
    count = len(samples) // n
    frames = samples[:count * n].reshape(count, n) * np.hanning(n)
    spectrum = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    freqs = np.fft.rfftfreq(n, 1 / rate)
    energy = spectrum[:, (freqs >= low) & (freqs < high)].sum(axis=1)
    return 10 * np.log10(energy + 1e-20)


def bursts(levels, frame, start, end, above_local, above_floor, floor, gap=0.4):
    """Times (s) of short bursts between start and end: runs of frames that stand out both
    from the level around them (the median over 1.5 s: slow sounds like wind do not count) and
    from a floor level. Frames closer than `gap` belong to one burst."""
    half = int(0.75 / frame)
    found = []
    for i in range(int(start / frame), min(len(levels), int(end / frame))):
        around = np.median(levels[max(0, i - half):i + half + 1])
        if levels[i] - around > above_local and levels[i] - floor > above_floor:
            t = i * frame
            if not found or t - found[-1][1] > gap:
                found.append([t, t])
            else:
                found[-1][1] = t
    return [first for first, _ in found]


def fundamental(samples, rate, start, end, lowest=35.0, highest=80.0, harmonics=6):
    """The fundamental frequency (Hz) of a harmonic sound between start and end (s): the
    candidate whose first harmonics together carry the most energy."""
    part = samples[int(start * rate):int(end * rate)]
    padding = 8  # finer frequency steps than the window alone gives
    spectrum = np.abs(np.fft.rfft(part * np.hanning(len(part)), len(part) * padding))
    step = rate / (len(part) * padding)  # Hz per bin
    candidates = np.arange(lowest, highest, 0.25)
    scores = [sum(spectrum[int(round(k * f / step))] for k in range(1, harmonics + 1)) for f in candidates]
    return float(candidates[int(np.argmax(scores))])
