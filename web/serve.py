#!/usr/bin/env python3
"""Serves the page (build-web/served, and the one file zelbrock.html beside
it) on 127.0.0.1:PORT until interrupted: GET and HEAD, each file with its
type, compressed (gzip) for a browser that takes it. PORT 0 takes a free
port; the first line printed names the address.

    serve.py PORT BUILD_WEB_DIR
"""
import gzip
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
}


def files(build_web):
    """The address path of every file served, and where it is."""
    served = os.path.join(build_web, "served")
    table = {"/": os.path.join(served, "index.html"),
             "/zelbrock.html": os.path.join(build_web, "zelbrock.html")}
    for name in os.listdir(served):
        if os.path.splitext(name)[1] in TYPES:
            table["/" + name] = os.path.join(served, name)
    return table


class Page(http.server.BaseHTTPRequestHandler):
    table = {}
    compressed = {}  # path -> (modification time, gzip bytes)

    def answer(self, with_body):
        path = urllib.parse.urlsplit(self.path).path
        file = self.table.get(path)
        if file is None or not os.path.isfile(file):
            self.send_error(404)
            return
        with open(file, "rb") as f:
            body = f.read()
        encoding = None
        if "gzip" in self.headers.get("Accept-Encoding", ""):
            stamp = os.stat(file).st_mtime_ns
            kept = self.compressed.get(path)
            if not kept or kept[0] != stamp:
                kept = (stamp, gzip.compress(body, 9))
                self.compressed[path] = kept
            body, encoding = kept[1], "gzip"
        self.send_response(200)
        self.send_header("Content-Type", TYPES[os.path.splitext(file)[1]])
        self.send_header("Content-Length", str(len(body)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)

    def log_message(self, *args):
        pass


def main():
    port, build_web = int(sys.argv[1]), sys.argv[2]
    Page.table = files(build_web)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Page)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
