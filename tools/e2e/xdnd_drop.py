#!/usr/bin/env python3
"""Drops files on an X window as a file browser does, through the X drag
and drop protocol (XDND, version 5), which Wine turns into WM_DROPFILES.

usage: xdnd_drop.py WINDOW_ID X Y PATH...

WINDOW_ID is the X window to drop on (decimal or 0x hex), X and Y the
point of the drop in root coordinates; each PATH (a file or a folder) goes
as a file:// URI. Ends with status 0 once the target has said it finished,
1 when it refused the drop or did not answer in time."""
import os
import sys
import time
import urllib.parse

from Xlib import X, display, protocol

TIMEOUT = 20.0


def main():
    target_id, x, y = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    uris = "".join("file://" + urllib.parse.quote(os.path.abspath(p)) + "\r\n" for p in sys.argv[4:]).encode()
    d = display.Display()
    atom = lambda name: d.intern_atom(name)
    root = d.screen().root
    target = d.create_resource_object("window", target_id)
    # The drop goes to the window that takes drops: the target or one
    # above it.
    while target.get_full_property(atom("XdndAware"), X.AnyPropertyType) is None:
        parent = target.query_tree().parent
        if parent.id == root.id:
            print("xdnd_drop: no window above %#x takes drops" % target_id, file=sys.stderr)
            return 1
        target = parent
    source = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    source.set_selection_owner(atom("XdndSelection"), X.CurrentTime)
    uri_list = atom("text/uri-list")

    def send(kind, data):
        event = protocol.event.ClientMessage(window=target, client_type=atom(kind), data=(32, data))
        target.send_event(event, event_mask=X.NoEventMask)
        d.flush()

    def wait_for(kind):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            while d.pending_events():
                event = d.next_event()
                if event.type == X.SelectionRequest:
                    answer(event)
                elif event.type == X.ClientMessage and event.client_type == atom(kind):
                    return event
            time.sleep(0.01)
        print("xdnd_drop: no %s from the target" % kind, file=sys.stderr)
        sys.exit(1)

    def answer(request):
        prop = request.property or request.target
        if request.target == uri_list:
            request.requestor.change_property(prop, uri_list, 8, uris)
        else:
            prop = X.NONE
        notify = protocol.event.SelectionNotify(time=request.time, requestor=request.requestor,
                                                selection=request.selection, target=request.target, property=prop)
        request.requestor.send_event(notify)
        d.flush()

    send("XdndEnter", [source.id, 5 << 24, uri_list, 0, 0])
    send("XdndPosition", [source.id, 0, (x << 16) | y, X.CurrentTime, atom("XdndActionCopy")])
    status = wait_for("XdndStatus")
    if not status.data[1][1] & 1:
        print("xdnd_drop: the target does not take the drop here", file=sys.stderr)
        send("XdndLeave", [source.id, 0, 0, 0, 0])
        return 1
    send("XdndDrop", [source.id, 0, X.CurrentTime, 0, 0])
    wait_for("XdndFinished")
    print("xdnd_drop: dropped %d path(s)" % (len(sys.argv) - 4))
    return 0


if __name__ == "__main__":
    sys.exit(main())
