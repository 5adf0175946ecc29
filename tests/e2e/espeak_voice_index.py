#!/usr/bin/env python3
"""espeak_voice_index.py LANGUAGE: prints where espeak-ng lists its first voice of LANGUAGE.

The game keeps its chosen voice ([General] SpeechEngine) as a place in espeak-ng's own list,
so a test that wants one voice asks the same library for the same list.
"""
import ctypes
import sys


class Voice(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("languages", ctypes.c_char_p), ("identifier", ctypes.c_char_p),
                ("gender", ctypes.c_ubyte), ("age", ctypes.c_ubyte), ("variant", ctypes.c_ubyte),
                ("xx1", ctypes.c_ubyte), ("score", ctypes.c_int), ("spare", ctypes.c_void_p)]


def main():
    language = sys.argv[1].encode()
    lib = ctypes.CDLL("libespeak-ng.so.1")
    lib.espeak_Initialize.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    lib.espeak_ListVoices.restype = ctypes.POINTER(ctypes.POINTER(Voice))
    lib.espeak_ListVoices.argtypes = [ctypes.c_void_p]
    synchronous = 0x02  # no audio device: the list is all this wants
    if lib.espeak_Initialize(synchronous, 0, None, 0) <= 0:
        return "espeak-ng did not start"
    voices = lib.espeak_ListVoices(None)
    index = 0
    while voices[index]:
        # A voice's languages start with a priority byte, then the first language's tag.
        languages = voices[index].contents.languages or b""
        if languages[1:] == language:
            print(index)
            return 0
        index += 1
    return f"espeak-ng has no {sys.argv[1]} voice"


if __name__ == "__main__":
    sys.exit(main())
