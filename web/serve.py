#!/usr/bin/env python3
"""Serves the web build on localhost, gzip-compressed as a good static host would.

The page needs no special response headers (no threads, so no cross-origin isolation):
any static file server works, `python3 -m http.server` included. This one adds gzip (each
file compressed once, kept in memory) and no-cache, so that a rebuilt page is picked up at
once. Only the site folder is served, only on the loopback address.
"""
import argparse
import gzip
import http.server
import os
import sys
import threading

COMPRESSIBLE = {".html", ".js", ".css", ".wasm", ".data", ".json", ".txt", ".webmanifest"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
    }
    cache = {}
    cache_lock = threading.Lock()
    quiet = False

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)

    def send_head(self):
        path = self.translate_path(self.path)
        # No file name holds a NUL byte; opening one would raise instead of answering.
        if "\0" in path:
            self.send_error(400, "Bad request path")
            return None
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and ext in COMPRESSIBLE and os.path.isfile(path)):
            return super().send_head()
        body = self.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(body)

    @classmethod
    def compressed(cls, path):
        stat = os.stat(path)
        key = (path, stat.st_mtime_ns, stat.st_size)
        with cls.cache_lock:
            body = cls.cache.get(key)
            if body is None:
                with open(path, "rb") as f:
                    body = gzip.compress(f.read(), compresslevel=9, mtime=0)
                cls.cache = {k: v for k, v in cls.cache.items() if k[0] != path}
                cls.cache[key] = body
        return body


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self, *_):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


def print_sizes(site):
    """Every file the service worker keeps (the build's index lists them), as stored and as
    this server sends it. What a browser really fetches: bench/web_figures.sh."""
    import json
    with open(os.path.join(site, "catroad-build.json"), encoding="utf-8") as f:
        names = list(json.load(f)["files"]) + ["catroad-build.json", "catroad-sw.js"]
    total_raw = total_gz = 0
    print(f"{'file':<24} {'bytes':>12} {'gzip -9':>12}")
    for name in names:
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            continue
        raw = os.path.getsize(path)
        gz = len(gzip.compress(open(path, "rb").read(), compresslevel=9, mtime=0))
        total_raw += raw
        total_gz += gz
        print(f"{name:<24} {raw:>12,} {gz:>12,}")
    print(f"{'total':<24} {total_raw:>12,} {total_gz:>12,}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_site = os.path.join(here, "..", "build", "web", "site")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=default_site, help="the built site folder")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--quiet", action="store_true", help="no request log")
    parser.add_argument("--sizes", action="store_true", help="print the download sizes and exit")
    args = parser.parse_args()

    site = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(site, "catroad.js")):
        sys.exit(f"serve: no web build in {site} (cmake --preset web && cmake --build --preset web)")
    if args.sizes:
        print_sizes(site)
        return
    Handler.quiet = args.quiet

    def handler(*a, **kw):
        return Handler(*a, directory=site, **kw)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    server.daemon_threads = True
    port = server.server_address[1]
    print(f"serve: http://localhost:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
