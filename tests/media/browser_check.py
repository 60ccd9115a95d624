#!/usr/bin/env python3
"""The remuxed MP4s in a real browser: headless Chromium opens each in a
<video> element, served from 127.0.0.1, and reports what it saw; the FLV it
was made from must fail there.

  browser_check.py QUENLO_MP4 FIXTURE_FOLDER

The page holds back its load event (an image that the server answers only
once the page has reported), so Chromium's --dump-dom returns exactly when
the video has been judged: no fixed wait. Exit status 77 (skipped) without
chromium.
"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.parse

PAGE = b"""<!doctype html>
<html><body>
<video id="video" muted></video>
<img src="/hold" alt="">
<script>
const video = document.getElementById("video");
const query = new URLSearchParams(location.search);
const seen = {sizes: []};
function report(extra) {
  Object.assign(seen, extra);
  fetch("/report?r=" + encodeURIComponent(JSON.stringify(seen)));
}
video.addEventListener("loadedmetadata", () => {
  Object.assign(seen, {width: video.videoWidth, height: video.videoHeight,
                       duration: video.duration});
  if (query.get("play")) {
    video.play().catch((e) => report({play_failed: String(e)}));
  } else {
    report({});
  }
});
video.addEventListener("resize", () => seen.sizes.push([video.videoWidth, video.videoHeight]));
video.addEventListener("ended", () => report({
  ended: true,
  frames: video.getVideoPlaybackQuality().totalVideoFrames,
}));
video.addEventListener("error", () => report({error: video.error.code}));
video.src = "/media/" + query.get("src");
</script>
</body></html>
"""


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, folder):
        super().__init__(("127.0.0.1", 0), Handler)
        self.folder = folder
        self.reported = threading.Event()
        self.report = None


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlparse(self.path)
        if url.path == "/page.html":
            self.send(200, PAGE, "text/html")
        elif url.path == "/report":
            self.server.report = json.loads(urllib.parse.parse_qs(url.query)["r"][0])
            self.server.reported.set()
            self.send(204, b"", "text/plain")
        elif url.path == "/hold":
            self.server.reported.wait(60)
            self.send(204, b"", "text/plain")
        elif url.path.startswith("/media/"):
            self.media(os.path.join(self.server.folder, os.path.basename(url.path)))
        else:
            self.send(404, b"", "text/plain")

    def media(self, path):
        with open(path, "rb") as f:
            data = f.read()
        kind = "video/mp4" if path.endswith(".mp4") else "video/x-flv"
        # Media elements read by ranges.
        wanted = self.headers.get("Range", "")
        if wanted.startswith("bytes="):
            first, _, last = wanted[6:].partition("-")
            start = int(first or 0)
            end = min(int(last), len(data) - 1) if last else len(data) - 1
            self.send(206, data[start:end + 1], kind,
                      {"Content-Range": "bytes %d-%d/%d" % (start, end, len(data))})
        else:
            self.send(200, data, kind)

    def send(self, status, body, kind, headers=None):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Accept-Ranges", "bytes")
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)


def judge(chromium, server, profile, name, play):
    server.reported.clear()
    server.report = None
    query = urllib.parse.urlencode({"src": name, **({"play": "1"} if play else {})})
    url = "http://127.0.0.1:%d/page.html?%s" % (server.server_address[1], query)
    subprocess.run([chromium, "--headless", "--no-sandbox", "--disable-gpu",
                    "--user-data-dir=" + profile, "--no-first-run",
                    "--autoplay-policy=no-user-gesture-required", "--dump-dom", url],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=90, check=False)
    return server.report


def main():
    quenlo_mp4, fixtures = sys.argv[1], sys.argv[2]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if chromium is None:
        print("chromium is not installed (scripts/install-deps.sh installs it): skipped")
        return 77
    failures = []

    def expect(what, condition, report):
        if not condition:
            failures.append("%s: %s" % (what, report))

    with tempfile.TemporaryDirectory() as folder:
        for flv in ("h264_mp3.flv", "h264_resize.flv"):
            shutil.copy(os.path.join(fixtures, flv), folder)
            mp4 = os.path.join(folder, flv.replace(".flv", ".mp4"))
            subprocess.run([quenlo_mp4, os.path.join(fixtures, flv), mp4], check=True,
                           stderr=subprocess.DEVNULL)
        server = Server(folder)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        profile = os.path.join(folder, "profile")

        # The MP4: its size from the SPS's cropping, its length from the
        # video, which starts 80 ms in (the B-frames' delay) and runs 2 s.
        seen = judge(chromium, server, profile, "h264_mp3.mp4", play=False)
        expect("h264_mp3.mp4 metadata", seen and seen.get("width") == 176 and
               seen.get("height") == 100 and abs(seen.get("duration", 0) - 2.08) < 0.002, seen)
        seen = judge(chromium, server, profile, "h264_mp3.mp4", play=True)
        expect("h264_mp3.mp4 played to its end", seen and seen.get("ended") and
               seen.get("frames", 0) > 0 and "error" not in seen, seen)
        # Its FLV: MEDIA_ERR_SRC_NOT_SUPPORTED.
        seen = judge(chromium, server, profile, "h264_mp3.flv", play=False)
        expect("h264_mp3.flv refused", seen and seen.get("error") == 4, seen)
        # The size changes a second in, where the MP4 ends.
        seen = judge(chromium, server, profile, "h264_resize.mp4", play=True)
        widths = sorted({size[0] for size in (seen or {}).get("sizes", [])})
        expect("h264_resize.mp4 played to the change", seen and seen.get("ended") and
               "error" not in seen and widths == [176], seen)
        server.shutdown()

    for failure in failures:
        print("FAILED", failure)
    if not failures:
        print("Chromium shows the MP4s and refuses the FLV")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
