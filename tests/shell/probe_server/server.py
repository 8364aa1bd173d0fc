#!/usr/bin/env python3
"""A store-review service for the probe test: answers each GET with the next answer of a list.

server.py PORT_FILE LOG_FILE ANSWERS_JSON
ANSWERS_JSON is a list of [status, body]; once it is used up every request gets 500. The port it
listens on (chosen by the system) is written to PORT_FILE, each request's path to LOG_FILE.
"""
import http.server
import json
import sys

port_file, log_file, answers = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
served = 0


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        global served
        status, body = answers[served] if served < len(answers) else (500, "used up")
        served += 1
        with open(log_file, "a") as log:
            log.write(f"{self.path} {status}\n")
        data = body.encode()
        self.send_response(status)
        if status not in (204, 304):
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if status not in (204, 304):
            self.wfile.write(data)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
