#!/usr/bin/env python3
"""A store-review service that takes its time: answers every GET after DELAY seconds.

slow_server.py PORT_FILE DELAY STATUS BODY
The port it listens on (chosen by the system) is written to PORT_FILE.
"""
import http.server
import os
import sys
import time

port_file, delay, status, body = sys.argv[1], float(sys.argv[2]), int(sys.argv[3]), sys.argv[4].encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        time.sleep(delay)
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
