#!/usr/bin/env python3
"""web/serve.py answers every request path: a NUL byte in it is a 400, not a dropped
connection, and the server goes on serving."""
import http.client
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "web", "serve.py")


def main():
    with tempfile.TemporaryDirectory() as site:
        with open(os.path.join(site, "catroad.js"), "w") as f:
            f.write("// the game\n")
        server = subprocess.Popen([sys.executable, SERVE, "--dir", site, "--port", "0", "--quiet"],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            line = server.stdout.readline()
            port = int(line.strip().rsplit(":", 1)[1].rstrip("/"))
            failures = []
            cases = [("/%00", 400), ("/catroad.js%00.html", 400), ("/sub/%00/x", 400),
                     ("/catroad.js", 200), ("/missing.js", 404)]
            for path, want in cases:
                conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
                try:
                    conn.request("GET", path, headers={"Accept-Encoding": "gzip"})
                    got = conn.getresponse().status
                except (ConnectionError, http.client.HTTPException) as e:
                    got = f"no answer ({type(e).__name__})"
                finally:
                    conn.close()
                if got != want:
                    failures.append(f"{path}: {got}, wanted {want}")
            if server.poll() is not None:
                failures.append("the server ended")
            for f in failures:
                print("FAIL", f)
            return 1 if failures else 0
        finally:
            server.kill()
            server.wait()


if __name__ == "__main__":
    sys.exit(main())
