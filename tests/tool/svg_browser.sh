#!/usr/bin/env bash
# One browser draws plantool's SVG picture: a one-sided wall's midpoint is white, a point away from
# the level black, and without --scale the picture is fitted to the window.
# Usage: svg_browser.sh BIN_DIR. Exits 77 (skipped) without chromium, unless CI=true.
set -euo pipefail
bin="$(cd "$1" && pwd)"
browser="$(command -v chromium || command -v chromium-browser || true)"
if [ -z "$browser" ]; then
  echo "chromium is not installed"
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bin/plantool" demo level.map
"$bin/plantool" svg level.map -o level.svg --scale 20
# The picture's size and a thick one-sided wall's midpoint in pixels: the middle pixel of a line
# three pixels wide is covered whole, so it is exactly the wall's colour however the line falls.
read -r width height px py < <(python3 - <<'EOF'
import xml.etree.ElementTree as ET
svg = ET.parse("level.svg").getroot()
x0, y0, w, h = (int(v) for v in svg.get("viewBox").split())
scale = w // int(svg.get("width"))
ns = "{http://www.w3.org/2000/svg}"
wall = next(p for p in svg.iter(ns + "path") if p.get("class") == "wall one-sided hitscan")
assert wall.get("stroke") == "#fff" and wall.get("stroke-width") == "3", "not a thick white wall"
mx, my, dx, dy = (int(v) for v in wall.get("d")[1:].replace("l", " ").split())
print(svg.get("width"), svg.get("height"), (mx + dx / 2 - x0) // scale, (my + dy / 2 - y0) // scale)
EOF
)
root_flags=()
if [ "$(id -u)" -eq 0 ]; then root_flags=(--no-sandbox); fi
shoot() {  # SVG WIDTH HEIGHT PNG
  timeout 120 "$browser" --headless "${root_flags[@]}" --disable-gpu --hide-scrollbars \
    --user-data-dir="$work/profile" --window-size="$2,$3" --screenshot="$4" "file://$1" >/dev/null 2>&1
}
shoot "$work/level.svg" "$width" "$height" "$work/shot.png"
# Without --scale the picture has only its viewBox: the browser fits it into a square window,
# so its black paper is the viewBox scaled to the window's width or height, not 4096 pixels.
"$bin/plantool" svg level.map -o fit.svg
shoot "$work/fit.svg" 600 600 "$work/fit.png"
python3 - "$work/shot.png" "$px" "$py" "$work/fit.png" "$work/fit.svg" <<'EOF'
import struct, sys, zlib
import xml.etree.ElementTree as ET

def decode(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    assert depth == 8 and ctype in (2, 6) and interlace == 0, "unexpected PNG kind"
    bpp = 3 if ctype == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])

failed = 0
_, _, pixel = decode(sys.argv[1])
px, py = int(float(sys.argv[2])), int(float(sys.argv[3]))
for name, (x, y), want in (("wall midpoint", (px, py), (255, 255, 255)), ("away from the level", (2, 2), (0, 0, 0))):
    got = pixel(x, y)
    print(f"{name} at ({x}, {y}): {got}")
    if got != want:
        print(f"  expected {want}")
        failed = 1

# The fitted picture: the extent of its black paper along the middle row and column, on the
# page's white (the paper's margin keeps the level's white walls off its edges).
w, h, pixel = decode(sys.argv[4])
_, _, vw, vh = (int(v) for v in ET.parse(sys.argv[5]).getroot().get("viewBox").split())
fit = min(w / vw, h / vh)
def extent(points):
    dark = [i for i, p in enumerate(points) if max(p) < 16]
    return dark[-1] - dark[0] + 1 if dark else 0
across = extent([pixel(x, h // 2) for x in range(w)])
down = extent([pixel(w // 2, y) for y in range(h)])
print(f"fitted picture: {across} x {down} pixels, its viewBox fitted is {vw * fit:.0f} x {vh * fit:.0f}")
if not (abs(across - vw * fit) <= 2 and abs(down - vh * fit) <= 2):
    print("  expected the picture fitted to the window")
    failed = 1
sys.exit(failed)
EOF
