#!/usr/bin/env python3
"""A client of lvrender's remote-control server, on the standard library alone.

    python3 remote_control.py METHOD [PARAM ...]

sends one request and prints the reply's "result" as JSON (an error reply goes to standard
error, with status 1). A PARAM of the form @a,b,c is passed as the list ["a", "b", "c"], as
delete and select_more take. The server's address is LUMIVALE_RPC_ADDRESS, as lvrender reads it,
else 127.0.0.1. Imported, call() does the same for a script:

    import remote_control as rc
    sun = rc.call("node_by_path", "/Sunlight 01")
    rc.call("set_param_from_string", sun, "heading", "-50")
"""
import json
import os
import socket
import struct
import sys
import time

PORT = 36971


class RpcError(Exception):
    """An error reply: its "code", "message" and, when given, "more_info"."""

    def __init__(self, error):
        super().__init__("%s %s%s" % (error.get("code"), error.get("message"),
                                      ": " + error["more_info"] if "more_info" in error else ""))
        self.error = error


def call(method, *params, address=None, timeout=600.0, wait=60.0):
    """Sends one request and returns its result; raises RpcError for an error reply.

    A request that changes the project while a frame renders is answered after that frame,
    so the timeout allows a whole frame. `wait` is how long to retry while nothing listens
    yet (lvrender starts its server once the project is loaded)."""
    address = address or os.environ.get("LUMIVALE_RPC_ADDRESS") or "127.0.0.1"
    text = json.dumps({"jsonrpc": "2.0", "method": method, "params": list(params)}).encode()
    if not 1 <= len(text) <= 16383:
        raise ValueError("a request is 1 to 16383 bytes, this one is %d" % len(text))
    deadline = time.monotonic() + wait
    while True:
        try:
            connection = socket.create_connection((address, PORT), timeout=timeout)
            break
        except ConnectionRefusedError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)
    with connection:
        # One request per connection: its length, 4 bytes little-endian, then the JSON text.
        connection.sendall(struct.pack("<I", len(text)) + text)
        connection.shutdown(socket.SHUT_WR)
        # The reply is the JSON text alone; the server closes the connection after it.
        reply = b""
        while True:
            piece = connection.recv(65536)
            if not piece:
                break
            reply += piece
    # A request that threw inside the server comes with one line before the reply.
    if reply.startswith(b"RPC Server Error: "):
        line, _, reply = reply.partition(b"\n")
        raise RpcError({"code": -32603, "message": line.decode(errors="replace")})
    answer = json.loads(reply)
    if "error" in answer:
        raise RpcError(answer["error"])
    return answer.get("result")


def main(arguments):
    if not arguments or arguments[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if arguments else 2
    params = [a[1:].split(",") if a.startswith("@") else a for a in arguments[1:]]
    try:
        print(json.dumps(call(arguments[0], *params)))
    except RpcError as e:
        print("ERROR: %s: %s" % (arguments[0], e), file=sys.stderr)
        return 1
    except OSError as e:
        print("ERROR: no remote-control server answered: %s" % e, file=sys.stderr)
        return 1
    except ValueError as e:
        print("ERROR: %s: %s" % (arguments[0], e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
