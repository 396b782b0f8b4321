# Runs one Python program under the standard library's debugger core, on behalf of the
# editor's debugger back-end in startup.py. It is started as
#     python3 debug_driver.py <control fd> <event fd> <program> [arguments...]
# and talks over two pipes, one line per message:
#   events it writes:   b"stop <path>@<0-based line>"   the program is paused there
#                       b"exit <status>"                 the program has ended
#   commands it reads (only while paused):
#                       b"step" | b"go" | b"quit" | b"break <0-based line> <path>"
# SIGINT pauses a running program at the next line it executes.

import bdb
import os
import signal
import sys
import traceback


class Driver(bdb.Bdb):
    def __init__(self, control, events):
        super().__init__()
        self.control = control
        self.events = events
        self.waiting = False
        self.pause_requested = False

    def send(self, message):
        self.events.write(message + b"\n")
        self.events.flush()

    def user_line(self, frame):
        filename = frame.f_code.co_filename
        # Frozen and generated code has no file the editor could show: step through it.
        if filename.startswith("<"):
            self.set_step()
            return
        path = os.fsencode(self.canonic(filename))
        self.waiting = True
        self.pause_requested = False
        self.send(b"stop " + path + b"@" + str(frame.f_lineno - 1).encode())
        self.wait_for_command()
        self.waiting = False

    def pause(self, frame):
        # While paused there is nothing to interrupt, but a "go" already on its way must then
        # stop again at once; while running, trace again from wherever the program is.
        if self.waiting:
            self.pause_requested = True
        else:
            self.set_trace(frame)

    def wait_for_command(self):
        while True:
            line = self.control.readline()
            if not line:
                self.set_quit()
                return
            words = line.rstrip(b"\n").split(b" ", 2)
            if words[0] == b"step":
                self.set_step()
                return
            if words[0] == b"go":
                if self.pause_requested:
                    self.set_step()
                else:
                    self.set_continue()
                return
            if words[0] == b"quit":
                self.set_quit()
                return
            if words[0] == b"break" and len(words) == 3 and words[1].isdigit():
                self.set_break(os.fsdecode(words[2]), int(words[1]) + 1)


def main():
    control = os.fdopen(int(sys.argv[1]), "rb")
    events = os.fdopen(int(sys.argv[2]), "wb")
    program = os.path.abspath(sys.argv[3])
    sys.argv = sys.argv[3:]
    sys.path[0] = os.path.dirname(program)
    driver = Driver(control, events)
    # A pause request stops the program at the next line it executes.
    signal.signal(signal.SIGINT, lambda signum, frame: driver.pause(frame))

    status = 0
    try:
        with open(program, "rb") as source:
            code = compile(source.read(), program, "exec")
        program_globals = {"__name__": "__main__", "__file__": program, "__builtins__": __builtins__}
        driver.run(code, program_globals)
    except bdb.BdbQuit:
        status = 1
    except SystemExit as exit_request:
        status = exit_request.code if isinstance(exit_request.code, int) else 1
    except BaseException:
        traceback.print_exc()
        status = 1
    sys.stdout.flush()
    sys.stderr.flush()
    driver.send(b"exit " + str(status).encode())


if __name__ == "__main__":
    main()
