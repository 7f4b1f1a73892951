"""The small sounds and sprites the designer data names: synthesised beeps, clicks and
noise bursts (16-bit mono WAV) and flat-coloured shapes (RGBA PNG), so that every path
in the data names a real, playable or drawable file without any third-party media."""

import math
import os
import random
import struct
import zlib

RATE = 22050


def wav(path, seconds, voice):
    """`voice(t)` answers a sample in -1..1 at time t (seconds)."""
    n = int(RATE * seconds)
    frames = bytearray()
    for i in range(n):
        t = i / RATE
        fade = min(1.0, (n - i) / (RATE * 0.01))  # no click at the end
        s = max(-1.0, min(1.0, voice(t) * fade))
        frames += struct.pack("<h", int(s * 30000))
    data = bytes(frames)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + data)


def tone(freq, decay, slide=0.0):
    return lambda t: math.sin(2 * math.pi * (freq + slide * t) * t) * math.exp(-t * decay)


def noise(decay, seed):
    rng = random.Random(seed)
    return lambda t: (rng.random() * 2 - 1) * math.exp(-t * decay)


def mix(*voices):
    return lambda t: sum(v(t) for v in voices) / len(voices) * 1.4


SOUNDS = {
    "sounds/ui_click.wav": (0.08, tone(1200, 40)),
    "sounds/toggle.wav": (0.1, tone(880, 30)),
    "sounds/headshot.wav": (0.35, mix(tone(1500, 12, -2000), noise(25, 1))),
    "sounds/pickup.wav": (0.3, tone(660, 8, 1200)),
    "sounds/hurt1.wav": (0.25, mix(tone(220, 10, -200), noise(20, 2))),
    "sounds/hurt2.wav": (0.3, mix(tone(180, 9, -150), noise(18, 3))),
    "sounds/hurt3.wav": (0.28, mix(tone(260, 11, -240), noise(22, 4))),
    "sounds/player_death.wav": (0.9, mix(tone(140, 3, -80), noise(5, 5))),
    "sounds/pistol.wav": (0.2, mix(noise(30, 6), tone(300, 30))),
    "sounds/smg.wav": (0.12, mix(noise(45, 7), tone(420, 40))),
    "sounds/shotgun.wav": (0.4, mix(noise(12, 8), tone(120, 15))),
    "sounds/rifle.wav": (0.18, mix(noise(35, 9), tone(260, 35))),
    "sounds/sniper.wav": (0.6, mix(noise(9, 10), tone(90, 8))),
    "sounds/enemy_fire.wav": (0.16, mix(noise(40, 11), tone(350, 40))),
    "sounds/plant_spit.wav": (0.3, mix(noise(14, 12), tone(500, 12, -900))),
    "sounds/empty.wav": (0.06, tone(2000, 80)),
    "sounds/reload.wav": (0.4, lambda t: (math.sin(2 * math.pi * 900 * t) if (t % 0.2) < 0.03 else 0.0)),
    "sounds/ambient_wind.wav": (2.0, lambda t: noise(0, 13)(t) * 0.15 * (1 + math.sin(t * 3))),
}


def png(path, w, h, pixel):
    """`pixel(x, y)` answers (r, g, b, a) 0..255."""
    rows = b"".join(b"\x00" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    body = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    body += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(body)


def disc(rgb):
    def p(x, y, n=32):
        d = math.hypot(x - n / 2 + 0.5, y - n / 2 + 0.5)
        return (*rgb, 255 if d < n / 2 - 1 else 0)
    return p


def star(rgb):
    def p(x, y, n=32):
        dx, dy = x - n / 2 + 0.5, n / 2 - y - 0.5
        a = math.atan2(dy, dx)
        r = math.hypot(dx, dy)
        edge = n / 2 * (0.55 + 0.45 * abs(math.cos(2.5 * (a - math.pi / 2))))
        return (*rgb, 255 if r < edge else 0)
    return p


def flat(rgb):
    return lambda x, y: (*rgb, 255)


def crosshair(x, y, n=32):
    c = n // 2
    on = (abs(x - c) <= 1 and (abs(y - c) > 4)) or (abs(y - c) <= 1 and abs(x - c) > 4)
    return (255, 255, 255, 255 if on else 0)


def tick(x, y, n=32):
    # A check mark: two strokes.
    a = abs((y - 18) - (x - 6)) <= 2 and 6 <= x <= 13
    b = abs((y - 25) + (x - 13)) <= 2 and 13 <= x <= 27
    return (40, 220, 90, 255 if (a or b) else 0)


def lock(x, y, n=32):
    body = 6 <= x < 26 and 14 <= y < 29
    hoop = 9 <= x < 23 and 3 <= y < 16 and not (13 <= x < 19 and 7 <= y < 16)
    return (230, 230, 240, 255 if (body or hoop) else 0)


def stripes(a, b):
    return lambda x, y: (*(a if ((x + y) // 8) % 2 else b), 255)


def vignette(x, y, w=64, h=36):
    """Red at the edges, clear in the middle: the head-shot flash leaves the aim in view."""
    dx, dy = (x - w / 2 + 0.5) / (w / 2), (y - h / 2 + 0.5) / (h / 2)
    r = min(1.0, math.hypot(dx, dy))
    return (255, 40, 30, int(200 * max(0.0, (r - 0.45) / 0.55) ** 1.5))


SPRITES = {
    "sprites/ui/headshot_flash.png": (64, 36, vignette),
    "sprites/ui/panel.png": (8, 8, flat((255, 255, 255))),
    "sprites/ui/coin.png": (32, 32, disc((250, 200, 40))),
    "sprites/ui/star_on.png": (32, 32, star((255, 210, 40))),
    "sprites/ui/star_off.png": (32, 32, star((90, 90, 100))),
    "sprites/ui/tick.png": (32, 32, tick),
    "sprites/ui/lock.png": (32, 32, lock),
    "sprites/ui/crosshair.png": (32, 32, crosshair),
    "sprites/ui/sound_on.png": (32, 32, disc((90, 210, 120))),
    "sprites/ui/sound_off.png": (32, 32, disc((200, 80, 80))),
    "sprites/ui/gift.png": (32, 32, disc((220, 90, 200))),
    "sprites/ui/logo.png": (64, 32, stripes((200, 60, 40), (40, 40, 50))),
    "sprites/promo/zombie_ops_icon.png": (32, 32, disc((80, 170, 60))),
    "sprites/promo/zombie_ops_land.png": (64, 32, stripes((80, 170, 60), (30, 60, 30))),
    "sprites/promo/sky_racer_icon.png": (32, 32, disc((60, 140, 230))),
    "sprites/promo/sky_racer_land.png": (64, 32, stripes((60, 140, 230), (20, 40, 90))),
    "sprites/promo/strike_mission_icon.png": (32, 32, disc((220, 80, 50))),
    "sprites/promo/strike_mission_land.png": (64, 32, stripes((220, 80, 50), (60, 20, 20))),
    "sprites/promo/tank_siege_icon.png": (32, 32, disc((150, 140, 90))),
    "sprites/promo/tank_siege_land.png": (64, 32, stripes((150, 140, 90), (50, 50, 30))),
}


def write_all(root):
    for rel, (secs, voice) in SOUNDS.items():
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        wav(os.path.join(root, rel), secs, voice)
    for rel, (w, h, pixel) in SPRITES.items():
        os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
        png(os.path.join(root, rel), w, h, pixel)
