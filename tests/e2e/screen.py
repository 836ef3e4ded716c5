#!/usr/bin/env python3
"""Screenshots and map positions for the window tests: reads X window dumps and PNG files with the
standard library only, compares a window's picture with a rendered screen, and finds where things
of a map file stand on the screen right after start-up."""

import struct
import sys
import zlib

VGA = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
]
VGA_RGB = [bytes(((c >> 16) & 255, (c >> 8) & 255, c & 255)) for c in VGA]


class Picture:
    """Width, height and rows of packed RGB bytes."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def rgb(self, x, y):
        return self.rows[y][3 * x:3 * x + 3]


def read_xwd(path):
    """A ZPixmap dump of a true-colour window, as xwd writes it."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 100:
        raise ValueError(f"{path}: too short for a window dump")
    h = struct.unpack(">25I", data[:100])
    (header_size, version, fmt, _depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad, bpp,
     bytes_per_line, _vclass, red_mask, green_mask, blue_mask, _bits, _cmap, ncolors) = h[:20]
    if version != 7 or fmt != 2 or bpp not in (24, 32):
        raise ValueError(f"{path}: not a true-colour ZPixmap dump (version {version}, format {fmt}, {bpp} bpp)")
    pos = header_size + 12 * ncolors
    step = bpp // 8
    order = "little" if byte_order == 0 else "big"

    def shift_of(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    rs, gs, bs = shift_of(red_mask), shift_of(green_mask), shift_of(blue_mask)
    fast = (step == 4 and order == "little" and (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF))
    rows = []
    for y in range(height):
        line = data[pos + y * bytes_per_line: pos + y * bytes_per_line + width * step]
        if len(line) < width * step:
            raise ValueError(f"{path}: cut short at row {y}")
        if fast:
            out = bytearray(3 * width)
            out[0::3], out[1::3], out[2::3] = line[2::4], line[1::4], line[0::4]
        else:
            out = bytearray()
            for x in range(width):
                v = int.from_bytes(line[x * step:(x + 1) * step], order)
                out += bytes((((v & red_mask) >> rs) & 255, ((v & green_mask) >> gs) & 255,
                              ((v & blue_mask) >> bs) & 255))
        rows.append(bytes(out))
    return Picture(width, height, rows)


def read_png(path):
    """A non-interlaced PNG of 8-bit grey, RGB, RGBA, grey+alpha, or palette (1 to 8 bits)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, palette, ihdr = 8, b"", None, None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if ihdr is None:
        raise ValueError(f"{path}: no header")
    width, height, depth, ctype, _comp, _filt, interlace = ihdr
    if interlace:
        raise ValueError(f"{path}: interlaced PNG files are not read here")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    if ctype in (2, 4, 6) and depth != 8:
        raise ValueError(f"{path}: only 8-bit channels are read here")
    bits = channels * depth
    bpp = max(1, bits // 8)
    stride = (width * bits + 7) // 8
    raw = zlib.decompress(idat)
    prev = bytearray(stride)
    rows = []
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        out = bytearray()
        if ctype == 3 or (ctype == 0 and depth < 8):
            per = 8 // depth
            mask = (1 << depth) - 1
            for x in range(width):
                v = (line[x // per] >> ((per - 1 - x % per) * depth)) & mask
                if ctype == 3:
                    out += palette[v]
                else:
                    g = v * 255 // mask
                    out += bytes((g, g, g))
        elif ctype == 0:
            for g in line:
                out += bytes((g, g, g))
        elif ctype == 4:
            for x in range(width):
                out += bytes((line[2 * x],) * 3)
        elif ctype == 2:
            out = line
        else:
            out = bytearray(3 * width)
            out[0::3], out[1::3], out[2::3] = line[0::4], line[1::4], line[2::4]
        rows.append(bytes(out))
    return Picture(width, height, rows)


def read_picture(path):
    with open(path, "rb") as f:
        head = f.read(8)
    return read_png(path) if head == b"\x89PNG\r\n\x1a\n" else read_xwd(path)


def compare(shot, ref, scale, left, top, skip=None):
    """Pixels of the window that differ from the screen drawn at scale from (left, top), with the
    rest of the window black; window rows skip[0]..skip[1] are not looked at. Returns (count,
    first few differences)."""
    black = b"\0\0\0"
    width = shot.width

    def place(row):
        # The screen row widened by the scale and put at left, cut to the window's width.
        wide = b"".join(row[3 * x:3 * x + 3] * scale for x in range(ref.width))
        line = black * left + wide if left >= 0 else wide[-3 * left:]
        return (line + black * width)[:3 * width]

    placed = {}
    bad, examples = 0, []
    for y in range(shot.height):
        ry = (y - top) // scale
        if 0 <= ry < ref.height:
            if ry not in placed:
                placed = {ry: place(ref.rows[ry])}
            want = placed[ry]
        else:
            want = black * width
        got = shot.rows[y]
        if got == want or (skip and skip[0] <= y <= skip[1]):
            continue
        for x in range(width):
            if got[3 * x:3 * x + 3] != want[3 * x:3 * x + 3]:
                bad += 1
                if len(examples) < 5:
                    examples.append(f"({x},{y}) is {got[3 * x:3 * x + 3].hex()} not {want[3 * x:3 * x + 3].hex()}")
    return bad, examples


def count_colour(pic, colour, x1=0, y1=0, x2=None, y2=None):
    x2 = pic.width - 1 if x2 is None else min(x2, pic.width - 1)
    y2 = pic.height - 1 if y2 is None else min(y2, pic.height - 1)
    want = VGA_RGB[colour]
    n = 0
    for y in range(y1, y2 + 1):
        row = pic.rows[y]
        for x in range(x1, x2 + 1):
            if row[3 * x:3 * x + 3] == want:
                n += 1
    return n


def read_map(path):
    """Player start (x, y) and the sprites' (x, y) of a map file."""
    with open(path, "rb") as f:
        data = f.read()
    posx, posy = struct.unpack("<ii", data[4:12])
    pos = 20
    (nsectors,) = struct.unpack("<H", data[pos:pos + 2])
    pos += 2 + 40 * nsectors
    (nwalls,) = struct.unpack("<H", data[pos:pos + 2])
    pos += 2 + 32 * nwalls
    (nsprites,) = struct.unpack("<H", data[pos:pos + 2])
    pos += 2
    sprites = []
    for i in range(nsprites):
        rec = data[pos + 44 * i:pos + 44 * (i + 1)]
        if len(rec) < 44:
            break
        sprites.append(struct.unpack("<ii", rec[:8]))
    return (posx, posy), sprites


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


# The start-up view: scale 49, plan area (5, 5) to (634, 379), centre pixel (319, 192).
START_SCALE, CENTRE_X, CENTRE_Y = 49, 319, 192
PLAN = (5, 5, 634, 379)


def to_screen(start, x, y):
    return (trunc_div(x - start[0], START_SCALE) + CENTRE_X, trunc_div(y - start[1], START_SCALE) + CENTRE_Y)


def to_map(start, px, py):
    return ((px - CENTRE_X) * START_SCALE + start[0], (py - CENTRE_Y) * START_SCALE + start[1])


def hover_target(path):
    """The first sprite that the hover selection picks when the pointer stands on its own pixel,
    well inside the plan area: its index and that pixel."""
    start, sprites = read_map(path)
    for n, (x, y) in enumerate(sprites):
        px, py = to_screen(start, x, y)
        if not (PLAN[0] + 20 <= px <= PLAN[2] - 20 and PLAN[1] + 20 <= py <= PLAN[3] - 20):
            continue
        mx, my = to_map(start, px, py)
        hit = next((i for i, (sx, sy) in enumerate(sprites) if abs(sx - mx) <= 100 and abs(sy - my) <= 100), -1)
        if hit == n:
            return n, px, py
    return None


def empty_spot(path):
    """A pixel of the plan area where the hover selection finds no sprite."""
    start, sprites = read_map(path)
    for py in range(PLAN[1] + 10, PLAN[3] - 10, 7):
        for px in range(PLAN[0] + 10, PLAN[2] - 10, 7):
            mx, my = to_map(start, px, py)
            if all(abs(sx - mx) > 300 or abs(sy - my) > 300 for sx, sy in sprites):
                return px, py
    return None


def read_walls(path):
    """The walls' (x, y, point2, nextsector) of a map file."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 20
    (nsectors,) = struct.unpack("<H", data[pos:pos + 2])
    pos += 2 + 40 * nsectors
    (nwalls,) = struct.unpack("<H", data[pos:pos + 2])
    pos += 2
    walls = []
    for i in range(nwalls):
        x, y, p2, _nw, ns = struct.unpack("<iihhh", data[pos + 32 * i:pos + 32 * i + 14])
        walls.append((x, y, p2, ns))
    return walls


def segment_distance(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def wall_target(path):
    """A one-sided wall drawn whole at start-up whose midpoint pixel lies on it with no other wall
    within 6 pixels: its index and that pixel (the Tab pick's target)."""
    start, _ = read_map(path)
    walls = read_walls(path)
    ends = []
    for x, y, p2, _ns in walls:
        ends.append((to_screen(start, x, y), to_screen(start, walls[p2][0], walls[p2][1]))
                    if 0 <= p2 < len(walls) else None)
    inside = lambda q: PLAN[0] + 10 < q[0] < PLAN[2] - 10 and PLAN[1] + 10 < q[1] < PLAN[3] - 10
    for i, (x, y, p2, ns) in enumerate(walls):
        if ns != -1 or ends[i] is None or not (inside(ends[i][0]) and inside(ends[i][1])):
            continue
        a, b = ends[i]
        m = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
        if segment_distance(m, a, b) > 0.5:
            continue
        if all(j == i or e is None or segment_distance(m, *e) > 6 for j, e in enumerate(ends)):
            return i, m[0], m[1]
    return None


def hovered_at(path, px, py):
    """The sprite the hover selection picks with the pointer on screen pixel (px, py) right after
    start-up, or -1."""
    start, sprites = read_map(path)
    mx, my = to_map(start, px, py)
    return next((i for i, (sx, sy) in enumerate(sprites) if abs(sx - mx) <= 100 and abs(sy - my) <= 100), -1)


def x_connect():
    """A connection to the X server of $DISPLAY over its local socket, with the cookie of
    $XAUTHORITY when there is one."""
    import os
    import socket
    display = os.environ.get("DISPLAY", "")
    if not display.startswith(":"):
        raise RuntimeError(f"only local displays are supported, not {display!r}")
    number = display[1:].split(".")[0]
    name, cookie = b"", b""
    auth = os.environ.get("XAUTHORITY") or os.path.join(os.environ.get("HOME", "/"), ".Xauthority")
    try:
        with open(auth, "rb") as f:
            data = f.read()
        pos = 0
        while pos + 2 <= len(data):
            pos += 2  # family
            fields = []
            for _ in range(4):
                (n,) = struct.unpack(">H", data[pos:pos + 2])
                fields.append(data[pos + 2:pos + 2 + n])
                pos += 2 + n
            if fields[1].decode() == number and fields[2] == b"MIT-MAGIC-COOKIE-1":
                name, cookie = fields[2], fields[3]
                break
    except OSError:
        pass
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(f"/tmp/.X11-unix/X{number}")

    def pad(b):
        return b + b"\0" * (-len(b) % 4)

    sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, len(name), len(cookie)) + pad(name) + pad(cookie))
    head = x_read(sock, 8)
    rest = x_read(sock, struct.unpack("<H", head[6:8])[0] * 4)
    if head[0] != 1:
        raise RuntimeError("the X server refused the connection: " + rest[:head[1]].decode(errors="replace"))
    return sock


def x_read(sock, n):
    out = b""
    while len(out) < n:
        part = sock.recv(n - len(out))
        if not part:
            raise RuntimeError("the X server closed the connection")
        out += part
    return out


def x_reply(sock):
    """The next reply, skipping events; an error raises."""
    while True:
        msg = x_read(sock, 32)
        if msg[0] == 0:
            raise RuntimeError(f"X error {msg[1]}")
        if msg[0] == 1:
            extra = struct.unpack("<I", msg[4:8])[0] * 4
            return msg + x_read(sock, extra)


def x_atom(sock, name):
    b = name.encode()
    sock.sendall(struct.pack("<BBHHxx", 16, 0, (8 + len(b) + (-len(b) % 4)) // 4, len(b)) + b + b"\0" * (-len(b) % 4))
    return struct.unpack("<I", x_reply(sock)[8:12])[0]


def close_window(wid):
    """Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW)."""
    sock = x_connect()
    protocols, delete = x_atom(sock, "WM_PROTOCOLS"), x_atom(sock, "WM_DELETE_WINDOW")
    event = struct.pack("<BBHII5I", 33, 32, 0, wid, protocols, delete, 0, 0, 0, 0)
    sock.sendall(struct.pack("<BBHII", 25, 0, 11, wid, 0) + event)
    sock.sendall(struct.pack("<BxH", 43, 1))  # GetInputFocus: its reply means the event went out
    x_reply(sock)
    sock.close()


def main(argv):
    if len(argv) < 2:
        print("usage: screen.py compare SHOT REF [SCALE LEFT TOP [SKIPY1 SKIPY2]] | count SHOT COLOUR [X1 Y1 X2 Y2] |"
              " size SHOT | hover MAP | wall MAP | empty MAP | at MAP X Y | start MAP | close WINDOW", file=sys.stderr)
        return 2
    cmd = argv[1]
    if cmd == "compare":
        shot, ref = read_picture(argv[2]), read_picture(argv[3])
        scale, left, top = (int(v) for v in argv[4:7]) if len(argv) >= 7 else (1, 0, 0)
        skip = (int(argv[7]), int(argv[8])) if len(argv) >= 9 else None
        bad, examples = compare(shot, ref, scale, left, top, skip)
        if bad:
            print(f"{bad} pixels differ: " + "; ".join(examples))
            return 1
        return 0
    if cmd == "count":
        pic = read_picture(argv[2])
        box = [int(v) for v in argv[4:8]] if len(argv) >= 8 else []
        print(count_colour(pic, int(argv[3]), *box))
        return 0
    if cmd == "size":
        pic = read_picture(argv[2])
        print(pic.width, pic.height)
        return 0
    if cmd == "hover":
        t = hover_target(argv[2])
        if t is None:
            print("no sprite to hover over", file=sys.stderr)
            return 1
        print(*t)
        return 0
    if cmd == "wall":
        t = wall_target(argv[2])
        if t is None:
            print("no wall to point at", file=sys.stderr)
            return 1
        print(*t)
        return 0
    if cmd == "empty":
        t = empty_spot(argv[2])
        if t is None:
            print("no empty spot", file=sys.stderr)
            return 1
        print(*t)
        return 0
    if cmd == "at":
        print(hovered_at(argv[2], int(argv[3]), int(argv[4])))
        return 0
    if cmd == "close":
        close_window(int(argv[2], 0))
        return 0
    if cmd == "start":
        start, _ = read_map(argv[2])
        print(*start)
        return 0
    print(f"unknown command {cmd}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
