"""start_screen.py PICTURE: exits with an error unless PICTURE is the game's start screen at
its design size: the main menu over the course, the terrain's snow below it (so the data
folder was found)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_probe import Picture, blueish

shot = Picture(sys.argv[1])
menu = shot.share((180, 110, 450, 330), blueish)
ground = shot.brightness((0, 500, shot.width, shot.height))
print(f"menu blue share {menu:.2f}, ground brightness {ground:.1f}")
if menu < 0.3 or ground < 60:
    sys.exit("not the game's start screen")
