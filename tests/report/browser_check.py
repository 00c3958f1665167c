#!/usr/bin/env python3
"""Opens report pages in headless Chromium and checks that they render.

For each page: no console error, no uncaught exception and no network
request other than the page itself, every picture (each <svg> with a plot
area) has a share of non-background pixels in its plot area in the
screenshot, every text of a picture lies inside the picture (as laid out,
so that no label is cut), the page is no wider than the window, and it prints (to an A4 PDF). Speaks the DevTools protocol over the pipe Chromium opens with
--remote-debugging-pipe (file descriptors 3 and 4, messages ended by a NUL
byte), so it needs only Python's standard library. Decodes the PNG
screenshots with zlib.

    browser_check.py [--chromium PATH] [--min-share F] [--screenshot PNG]
                     [--screenshot-height PX] [--timing] PAGE...

Exit status 0 when every page passes, 1 when one fails, 2 when Chromium
cannot be started.
"""

import argparse
import base64
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

VIEW_WIDTH = 1300  # --width


class Browser:
    """One headless Chromium process and its DevTools pipe."""

    def __init__(self, chromium):
        self.profile = tempfile.mkdtemp(prefix="report-browser-")
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        # Move the child's ends out of the way of 3 and 4 before placing them.
        high_r = os.dup2(to_child_r, 40)
        high_w = os.dup2(from_child_w, 41)
        os.close(to_child_r)
        os.close(from_child_w)

        def place_pipe():
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        flags = [
            "--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-extensions",
            "--disable-default-apps",
            "--mute-audio",
            "--hide-scrollbars",
            "--remote-debugging-pipe",
            "--user-data-dir=" + self.profile,
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+b")
        self.proc = subprocess.Popen(
            [chromium] + flags + ["about:blank"],
            stdin=subprocess.DEVNULL,
            stdout=self.log,
            stderr=self.log,
            pass_fds=(3, 4),
            preexec_fn=place_pipe,
        )
        os.close(high_r)
        os.close(high_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []

    def close(self):
        try:
            self.send("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.to_child, self.from_child):
            try:
                os.close(fd)
            except OSError:
                pass
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def chromium_log(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from Chromium")
            import select

            ready, _, _ = select.select([self.from_child], [], [], 0.5)
            if not ready:
                if self.proc.poll() is not None:
                    raise RuntimeError("Chromium ended (status %s)" % self.proc.returncode)
                continue
            chunk = os.read(self.from_child, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def send(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self.to_child, data):]
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_for(self, method, session, timeout=60):
        deadline = time.monotonic() + timeout
        for i, event in enumerate(self.events):
            if event.get("method") == method and event.get("sessionId") == session:
                del self.events[i]
                return event
        while True:
            event = self._read_message(deadline)
            if event.get("method") == method and event.get("sessionId") == session:
                return event
            self.events.append(event)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def add_bytes(row, prev, low, high):
    """Byte-wise sum modulo 256 of two equal-length rows (the PNG "up"
    filter), as whole-row integer operations: the low seven bits of each byte
    add without reaching the next byte, the top bit is an exclusive or."""
    a = int.from_bytes(row, "big")
    b = int.from_bytes(prev, "big")
    return (((a & low) + (b & low)) ^ ((a ^ b) & high)).to_bytes(len(row), "big")


def decode_png(data):
    """Width, height, channels and the unfiltered pixel rows of an 8-bit PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height, channels = 8, [], 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or colour not in (2, 6):
                raise ValueError("unexpected PNG form (depth %d, colour %d)" % (depth, colour))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    low = int.from_bytes(b"\x7f" * stride, "big")
    high = int.from_bytes(b"\x80" * stride, "big")
    rows, prev = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = raw[start + 1:start + 1 + stride]
        if kind == 2:
            row = add_bytes(row, prev, low, high)
        elif kind == 1:
            row = bytearray(row)
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 0xFF
        elif kind == 3:
            row = bytearray(row)
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            row = bytearray(row)
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                upleft = prev[i - channels] if i >= channels else 0
                row[i] = (row[i] + paeth(left, prev[i], upleft)) & 0xFF
        elif kind != 0:
            raise ValueError("bad PNG filter %d" % kind)
        row = bytes(row)
        rows.append(row)
        prev = row
    return width, height, channels, rows


RECTS_SCRIPT = """(() => {
  const out = [];
  document.querySelectorAll('svg.plot').forEach((svg, i) => {
    const area = svg.querySelector('rect.area');
    if (!area) return;
    const r = area.getBoundingClientRect();
    const title = svg.querySelector('text.title');
    const box = svg.getBoundingClientRect();
    const cut = [];
    svg.querySelectorAll('text').forEach(t => {
      const b = t.getBoundingClientRect();
      if (b.width === 0 && b.height === 0) return;
      if (b.left < box.left - 0.5 || b.right > box.right + 0.5 || b.top < box.top - 0.5 || b.bottom > box.bottom + 0.5)
        cut.push(t.textContent.slice(0, 40));
    });
    out.push({index: i, x: r.left + window.scrollX, y: r.top + window.scrollY,
              width: r.width, height: r.height, title: title ? title.textContent : '', cut: cut});
  });
  return JSON.stringify({plots: out, height: document.documentElement.scrollHeight,
                         width: document.documentElement.scrollWidth});
})()"""

PAINTED_SCRIPT = "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(performance.now()))))"


def check_page(browser, page, args):
    failures = []
    url = pathlib.Path(page).resolve().as_uri()
    target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
    session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
    for domain in ("Page", "Runtime", "Log", "Network"):
        browser.send(domain + ".enable", session=session)
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": args.width, "height": 1000, "deviceScaleFactor": 1, "mobile": False}, session=session)
    browser.events.clear()
    started = time.monotonic()
    browser.send("Page.navigate", {"url": url}, session=session)
    browser.wait_for("Page.loadEventFired", session, timeout=120)
    loaded = time.monotonic()
    browser.send("Runtime.evaluate", {"expression": PAINTED_SCRIPT, "awaitPromise": True}, session=session)
    painted = time.monotonic()
    layout = json.loads(browser.send("Runtime.evaluate", {"expression": RECTS_SCRIPT, "returnByValue": True},
                                     session=session)["result"]["value"])
    # Let late events arrive (a request started by the page after its load).
    browser.send("Runtime.evaluate", {"expression": "new Promise(r => setTimeout(r, 300))", "awaitPromise": True},
                 session=session)

    for event in browser.events:
        if event.get("sessionId") != session:
            continue
        method, params = event.get("method"), event.get("params", {})
        if method == "Network.requestWillBeSent" and params.get("request", {}).get("url") != url:
            failures.append("network request: " + params["request"]["url"])
        elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert"):
            failures.append("console error: " + json.dumps(params.get("args"))[:200])
        elif method == "Runtime.exceptionThrown":
            failures.append("exception: " + json.dumps(params.get("exceptionDetails"))[:200])
        elif method == "Log.entryAdded" and params.get("entry", {}).get("level") == "error":
            failures.append("console error: " + params["entry"].get("text", "")[:200])

    plots = layout["plots"]
    if not plots:
        failures.append("no pictures on the page")
    cut = ["%s: %s" % (p["title"] or "picture %d" % p["index"], ", ".join('"%s"' % t for t in p["cut"][:3]))
           for p in plots if p["cut"]]
    if cut:
        failures.append("%d pictures have text outside their frame: %s" % (len(cut), "; ".join(cut[:8])))
    if layout["width"] > args.width:
        failures.append("the page is %d pixels wide, wider than the %d-pixel window" % (layout["width"], args.width))
    # The page in tiles; in each plot area (less a two-pixel border), the
    # pixels that differ from the area's own fill, taken at its inner corner.
    inset, tile = 2, 4096
    ink = [[0, 0, None] for _ in plots]  # inked pixels, all pixels, background pixel
    for top in range(0, int(layout["height"]) + 1, tile):
        height = min(tile, int(layout["height"]) - top)
        if height <= 0:
            break
        shot = browser.send("Page.captureScreenshot",
                            {"format": "png", "clip": {"x": 0, "y": top, "width": args.width, "height": height,
                                                       "scale": 1},
                             "captureBeyondViewport": True, "optimizeForSpeed": True}, session=session)
        width, _, channels, rows = decode_png(base64.b64decode(shot["data"]))
        for plot, acc in zip(plots, ink):
            x0, x1 = int(plot["x"]) + inset, min(int(plot["x"] + plot["width"]) - inset, width)
            y0, y1 = int(plot["y"]) + inset, int(plot["y"] + plot["height"]) - inset
            if acc[2] is None and top <= y0 < top + height:
                acc[2] = rows[y0 - top][x0 * channels:(x0 + 1) * channels]
            for y in range(max(y0, top), min(y1, top + height)):
                part = rows[y - top][x0 * channels:x1 * channels]
                acc[1] += x1 - x0
                acc[0] += (x1 - x0) - (part.count(acc[2]) if acc[2] else 0)
    empty = []
    for plot, (inked, total, _) in zip(plots, ink):
        share = inked / float(total) if total else 0.0
        if share < args.min_share:
            empty.append("%s (%.4f)" % (plot["title"] or "picture %d" % plot["index"], share))
    if empty:
        failures.append("%d of %d pictures look blank: %s" % (len(empty), len(plots), "; ".join(empty[:10])))

    # Printing: the print layout renders to a PDF of one or more pages.
    pdf = base64.b64decode(browser.send("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69},
                                        session=session, timeout=120)["data"])
    pages = pdf.count(b"/Type /Page") - pdf.count(b"/Type /Pages")
    if not pdf.startswith(b"%PDF") or pages < 1:
        failures.append("printing gave no pages")

    if args.screenshot:
        top = args.screenshot_top
        if args.screenshot_from:
            top = int(browser.send("Runtime.evaluate", {
                "expression": "document.getElementById(%s).getBoundingClientRect().top + window.scrollY" %
                              json.dumps(args.screenshot_from), "returnByValue": True},
                session=session)["result"]["value"])
        height = min(layout["height"] - top, args.screenshot_height)
        shot = browser.send("Page.captureScreenshot",
                            {"format": "png", "clip": {"x": 0, "y": top, "width": args.width,
                                                       "height": height,
                                                       "scale": 1}, "captureBeyondViewport": True},
                            session=session)
        pathlib.Path(args.screenshot).write_bytes(base64.b64decode(shot["data"]))
    browser.send("Target.closeTarget", {"targetId": target})
    size = os.path.getsize(page)
    line = "%s: %d pictures, %.2f MB, %d printed pages" % (page, len(plots), size / 1e6, pages)
    if args.timing:
        line += ", load event %.2f s, painted %.2f s after navigation" % (loaded - started, painted - started)
    print(line)
    return failures


# Pages the check must refuse, each for one reason: it proves that the check
# sees a blank picture, a request and a console error.
PLOT = ('<svg class="plot" width="300" height="150"><rect class="bg" width="300" height="150" fill="#fff"/>'
        '<rect class="area" x="20" y="20" width="260" height="110" fill="#f6f6f6"/>%s</svg>')
INK = '<path d="M20 120L280 30" stroke="#0072B2" stroke-width="3"/><path d="M20 30L280 120" stroke="#000"/>'
CONTROLS = {
    "blank picture": "<!DOCTYPE html><html><body>%s%s</body></html>" % (PLOT % INK, PLOT % ""),
    "network request": '<!DOCTYPE html><html><body>%s<img src="http://127.0.0.1:9/a.png"></body></html>' % (PLOT % INK),
    "console error": "<!DOCTYPE html><html><body>%s<script>console.error('boom')</script></body></html>" % (PLOT % INK),
    "exception": "<!DOCTYPE html><html><body>%s<script>undefined_name()</script></body></html>" % (PLOT % INK),
    "cut label": "<!DOCTYPE html><html><body>%s</body></html>" %
                 (PLOT % (INK + '<text x="296" y="145" text-anchor="middle">20000</text>')),
    "wide page": '<!DOCTYPE html><html><body>%s<table><tr><td style="min-width:1500px">x</td></tr></table>'
                 '</body></html>' % (PLOT % INK),
}
EXPECTED = {"blank picture": "look blank", "network request": "network request", "console error": "console error",
            "exception": "exception", "cut label": "text outside their frame", "wide page": "wider than"}


def self_test(browser, args):
    """Every control page fails, for its own reason; a good page passes."""
    folder = tempfile.mkdtemp(prefix="report-controls-")
    status = 0
    try:
        good = os.path.join(folder, "good.html")
        pathlib.Path(good).write_text("<!DOCTYPE html><html><body>%s</body></html>" % (PLOT % INK))
        failures = check_page(browser, good, args)
        if failures:
            print("self-test: a good page failed: %s" % failures)
            status = 1
        for name, html in CONTROLS.items():
            page = os.path.join(folder, name.replace(" ", "_") + ".html")
            pathlib.Path(page).write_text(html)
            failures = check_page(browser, page, args)
            if not any(EXPECTED[name] in f for f in failures):
                print("self-test: the %s control was not caught (%s)" % (name, failures or "no failure"))
                status = 1
            else:
                print("self-test: %s caught" % name)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pages", nargs="*")
    parser.add_argument("--self-test", action="store_true", help="check that control pages are refused")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    parser.add_argument("--min-share", type=float, default=0.003,
                        help="least share of non-background pixels in each plot area")
    parser.add_argument("--screenshot", help="write a screenshot of the first page's top here")
    parser.add_argument("--screenshot-height", type=int, default=1800)
    parser.add_argument("--screenshot-top", type=int, default=0, help="page position of the screenshot's top")
    parser.add_argument("--screenshot-from", help="id of the element at the screenshot's top")
    parser.add_argument("--timing", action="store_true", help="print load and paint times")
    parser.add_argument("--width", type=int, default=VIEW_WIDTH, help="window width in pixels")
    args = parser.parse_args()
    if not shutil.which(args.chromium) and not os.path.exists(args.chromium):
        print("browser_check: %s not found (tools/deps.sh installs Debian's chromium)" % args.chromium,
              file=sys.stderr)
        return 2
    try:
        browser = Browser(args.chromium)
    except OSError as e:
        print("browser_check: cannot start %s: %s" % (args.chromium, e), file=sys.stderr)
        return 2
    status = 0
    try:
        if args.self_test:
            status = self_test(browser, args)
        for i, page in enumerate(args.pages):
            if i > 0:
                args.screenshot = None
            for failure in check_page(browser, page, args):
                print("%s: %s" % (page, failure))
                status = 1
    except (RuntimeError, TimeoutError) as e:
        print("browser_check: %s" % e, file=sys.stderr)
        print(browser.chromium_log()[-3000:], file=sys.stderr)
        status = 1
    finally:
        browser.close()
    try:
        print("browser check: %s" % ("every page passes" if status == 0 else "FAILED"))
    except BrokenPipeError:
        pass
    return status


if __name__ == "__main__":
    sys.exit(main())
