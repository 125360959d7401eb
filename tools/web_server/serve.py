#!/usr/bin/python3
"""Serves the built page on 127.0.0.1: each file compressed when the browser takes it and a
compressed copy lies beside it (.br for brotli, else .gz for gzip), with a validator (its
modification time), so that a browser revalidates what it holds instead of downloading it again.
Prints the address once it listens; --port 0 picks a free port. With --log-requests, one line a
request follows on standard output: "served PATH STATUS BYTES". With --ws-port N, a WebSocket
asked for at /ws is passed through to the online tables' server on 127.0.0.1:N."""
import argparse
import email.utils
import functools
import http.server
import os
import socket
import sys
import threading

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
         ".js": "text/javascript", ".html": "text/html; charset=utf-8", ".css": "text/css"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    log_requests = False
    ws_port = 0

    def send_head(self):
        self.sent = 0
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = self.headers.get("Accept-Encoding", "")
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            packed = path + suffix
            if encoding not in accepted or not os.path.isfile(packed):
                continue
            try:
                f = open(packed, "rb")
            except OSError:
                break
            stamp = os.fstat(f.fileno())
            modified = email.utils.formatdate(stamp.st_mtime, usegmt=True)
            if self.headers.get("If-Modified-Since") == modified:
                f.close()
                self.send_response(304)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(stamp.st_size))
            self.send_header("Last-Modified", modified)
            self.end_headers()
            self.sent = stamp.st_size
            return f
        f = super().send_head()
        if f is not None and hasattr(f, "fileno"):
            self.sent = os.fstat(f.fileno()).st_size
        return f

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_response(self, code, message=None):
        self.code = code
        super().send_response(code, message)

    def do_GET(self):
        if self.ws_port and self.path.split("?")[0] == "/ws" and "websocket" in self.headers.get("Upgrade", "").lower():
            return self.pass_through()
        super().do_GET()
        if self.log_requests:
            sent = getattr(self, "sent", 0) if getattr(self, "code", 0) == 200 else 0
            print(f"served {self.path.split('?')[0]} {getattr(self, 'code', 0)} {sent}", flush=True)

    # The request as it came, then the bytes both ways until either side ends.
    def pass_through(self):
        self.close_connection = True
        try:
            upstream = socket.create_connection(("127.0.0.1", self.ws_port), timeout=10)
        except OSError:
            self.send_error(502, "the online tables' server is not running")
            return
        upstream.settimeout(None)
        head = self.requestline + "\r\n" + "".join(f"{k}: {v}\r\n" for k, v in self.headers.items()) + "\r\n"
        upstream.sendall(head.encode("latin-1"))
        client = self.connection

        def pump(receive, sink):
            try:
                while data := receive(65536):
                    sink.sendall(data)
            except OSError:
                pass
            for end in (client, upstream):
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass

        back = threading.Thread(target=pump, args=(upstream.recv, client), daemon=True)
        back.start()
        # From the request's reader: what the browser sent right after its request is in its buffer.
        pump(self.rfile.read1, upstream)
        back.join()
        upstream.close()
        if self.log_requests:
            print("served /ws 101 0", flush=True)

    def log_message(self, format, *args):
        if os.environ.get("LOMIRKA_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--log-requests", action="store_true")
    parser.add_argument("--ws-port", type=int, default=0)
    args = parser.parse_args()
    Handler.log_requests = args.log_requests
    Handler.ws_port = args.ws_port
    handler = functools.partial(Handler, directory=args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
