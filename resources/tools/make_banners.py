"""Writes the two circuit-trace banners (connected: orange, disconnected: grey).

The banners are SVG sources like the rest of the artwork; this script is how their traces were
laid out, so that a change of layout or colour is made here and the SVGs written again:
    python3 resources/tools/make_banners.py resources/artwork
The build renders the SVGs, not this script.
"""
import random
import sys

W = 1940


def traces(height, rng):
    """Buses of parallel traces from both edges toward a clear middle."""
    paths, pads, vias = [], [], []
    mid = height / 2.0
    for side in (-1, 1):
        y = 26.0
        while y < height - 40:
            count = rng.choice((1, 2, 3, 3, 4))
            gap = 15
            # Traces end further from the middle near the top and bottom edges.
            distance = abs((y + count * gap / 2) - mid) / mid
            end = 520 + distance * 260 + rng.uniform(-60, 60)
            jog_at = rng.uniform(140, end - 160)
            jog = rng.choice((-1, 1)) * rng.choice((0, 15, 30, 45))
            for i in range(count):
                yy = y + i * gap
                x0, x1 = 0.0, jog_at + i * (gap if jog > 0 else -gap) * 0.4
                x2 = x1 + abs(jog)
                x3 = end - i * 22
                yj = yy + jog
                pts = [(x0, yy), (x1, yy), (x2, yj), (x3, yj)]
                if side == 1:
                    pts = [(W - px, py) for px, py in pts]
                paths.append(pts)
                pads.append(pts[-1])
                if rng.random() < 0.3:
                    vx = (x0 + x1) / 2 if side == -1 else W - (x0 + x1) / 2
                    vias.append((vx, yy))
            y += count * gap + rng.uniform(14, 34)
    return paths, pads, vias


def banner(height, main, glow, pad_fill, background, centre_glow):
    rng = random.Random(7)
    paths, pads, vias = traces(height, rng)
    out = []
    out.append('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (W, height, W, height))
    out.append('  <defs>')
    out.append('    <linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">')
    out.append('      <stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>' % background)
    out.append('    </linearGradient>')
    out.append('    <radialGradient id="centre" cx="0.5" cy="0.5" r="0.5">')
    out.append('      <stop offset="0" stop-color="%s" stop-opacity="0.35"/>' % centre_glow)
    out.append('      <stop offset="0.6" stop-color="%s" stop-opacity="0.08"/>' % centre_glow)
    out.append('      <stop offset="1" stop-color="%s" stop-opacity="0"/>' % centre_glow)
    out.append('    </radialGradient>')
    out.append('    <linearGradient id="fadeL" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="970" y2="0">')
    out.append('      <stop offset="0" stop-color="%s" stop-opacity="0.25"/><stop offset="1" stop-color="%s" stop-opacity="1"/>' % (main, main))
    out.append('    </linearGradient>')
    out.append('    <linearGradient id="fadeR" gradientUnits="userSpaceOnUse" x1="1940" y1="0" x2="970" y2="0">')
    out.append('      <stop offset="0" stop-color="%s" stop-opacity="0.25"/><stop offset="1" stop-color="%s" stop-opacity="1"/>' % (main, main))
    out.append('    </linearGradient>')
    out.append('    <filter id="blur" filterUnits="userSpaceOnUse" x="0" y="0" width="%d" height="%d"><feGaussianBlur stdDeviation="5"/></filter>' % (W, height))
    out.append('    <pattern id="dots" width="24" height="24" patternUnits="userSpaceOnUse">')
    out.append('      <circle cx="12" cy="12" r="1.4" fill="#ffffff" fill-opacity="0.06"/>')
    out.append('    </pattern>')
    out.append('  </defs>')
    out.append('  <rect width="%d" height="%d" fill="url(#bg)"/>' % (W, height))
    out.append('  <rect width="%d" height="%d" fill="url(#dots)"/>' % (W, height))
    out.append('  <ellipse cx="%d" cy="%d" rx="760" ry="%d" fill="url(#centre)"/>' % (W / 2, height / 2, height * 0.62))

    def d(pts):
        return "M" + " L".join("%.1f %.1f" % p for p in pts)

    left = [p for p in paths if p[0][0] < W / 2]
    right = [p for p in paths if p[0][0] >= W / 2]
    out.append('  <g fill="none" stroke="%s" stroke-width="8" stroke-opacity="0.4" stroke-linejoin="round" filter="url(#blur)">' % glow)
    for p in paths:
        out.append('    <path d="%s"/>' % d(p))
    out.append('  </g>')
    for group, fill in ((left, "url(#fadeL)"), (right, "url(#fadeR)")):
        out.append('  <g fill="none" stroke="%s" stroke-width="3.2" stroke-linejoin="round" stroke-linecap="round">' % fill)
        for p in group:
            out.append('    <path d="%s"/>' % d(p))
        out.append('  </g>')
    out.append('  <g fill="%s" stroke="%s" stroke-width="3">' % (pad_fill, main))
    for x, y in pads:
        out.append('    <circle cx="%.1f" cy="%.1f" r="7.5"/>' % (x, y))
    out.append('  </g>')
    out.append('  <g fill="%s">' % main)
    for x, y in pads:
        out.append('    <circle cx="%.1f" cy="%.1f" r="2.6"/>' % (x, y))
    for x, y in vias:
        out.append('    <rect x="%.1f" y="%.1f" width="9" height="9" rx="2"/>' % (x - 4.5, y - 4.5))
    out.append('  </g>')
    # A thin rule top and bottom frames the strip against the page.
    out.append('  <rect y="0" width="%d" height="3" fill="%s" fill-opacity="0.5"/>' % (W, main))
    out.append('  <rect y="%d" width="%d" height="3" fill="%s" fill-opacity="0.5"/>' % (height - 3, W, main))
    out.append('</svg>')
    return "\n".join(out) + "\n"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    with open(folder + "/connectedBanner.svg", "w") as f:
        f.write(banner(556, "#f5743d", "#ff8a4c", "#2a1a12", ("#14171a", "#1d2023"), "#f5743d"))
    with open(folder + "/disconnectedBanner.svg", "w") as f:
        f.write(banner(557, "#6e7479", "#8a9096", "#1f2224", ("#141618", "#1c1e20"), "#9aa0a6"))


if __name__ == "__main__":
    main()
