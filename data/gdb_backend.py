# The C and C++ back end of the editor's debugger: runs the program under gdb, talking gdb's
# machine interface (MI) over a pipe. startup.py loads this file when the current document's
# language is C or C++ and calls GdbSession as it calls its Python session.
#
# The program gets a terminal of its own (a pseudo-terminal), so its output is line by line and
# never mixed with gdb's answers; what it prints reaches the console whenever the front end polls.
# Paths are bytes throughout, as the editor gives them.

import os
import select
import signal
import subprocess
import time


def _quoted(text):
    """An MI c-string holding text (bytes)."""
    escaped = text.replace(b"\\", b"\\\\").replace(b'"', b'\\"').replace(b"\n", b"\\n")
    return b'"' + escaped + b'"'


class _Reader:
    """Reads the values of one MI record: c-strings, {tuples} and [lists] of name=value."""

    _ESCAPES = {ord("n"): b"\n", ord("t"): b"\t", ord("r"): b"\r", ord('"'): b'"',
                ord("\\"): b"\\"}

    def __init__(self, text):
        self.text = text
        self.at = 0

    def results(self, end=None):
        values = {}
        while self.at < len(self.text) and self.text[self.at] != end:
            if self.text[self.at] == ord(","):
                self.at += 1
                continue
            name, value = self.result()
            values[name] = value
        return values

    def result(self):
        equals = self.text.index(b"=", self.at)
        name = self.text[self.at:equals].decode("latin-1")
        self.at = equals + 1
        return name, self.value()

    def value(self):
        first = self.text[self.at]
        if first == ord('"'):
            return self.c_string()
        if first == ord("{"):
            self.at += 1
            values = self.results(ord("}"))
            self.at += 1
            return values
        if first == ord("["):
            self.at += 1
            items = []
            while self.text[self.at] != ord("]"):
                if self.text[self.at] == ord(","):
                    self.at += 1
                elif self.text[self.at] in b'"{[':
                    items.append(self.value())
                else:
                    items.append(self.result()[1])
            self.at += 1
            return items
        raise ValueError("unexpected MI value")

    def c_string(self):
        out = bytearray()
        self.at += 1
        while self.text[self.at] != ord('"'):
            byte = self.text[self.at]
            if byte != ord("\\"):
                out.append(byte)
                self.at += 1
                continue
            escape = self.text[self.at + 1]
            if ord("0") <= escape <= ord("7"):
                digits = self.text[self.at + 1:self.at + 4]
                out.append(int(digits, 8) & 0xFF)
                self.at += 4
            else:
                out += self._ESCAPES.get(escape, bytes([escape]))
                self.at += 2
        self.at += 1
        return bytes(out)


def parse_record(line):
    """(class, results) of an MI record such as b'*stopped,reason="..."' (token removed)."""
    line = line.lstrip(b"0123456789")
    word, _, rest = line[1:].partition(b",")
    try:
        return word.decode("latin-1"), _Reader(rest).results() if rest else {}
    except (ValueError, IndexError):
        return word.decode("latin-1"), {}


class GdbError(Exception):
    """The program could not be built or started; the text says why."""


class GdbSession:
    def __init__(self, source, output, gdb="gdb", build_command=None, program=None):
        """source: the document's path (bytes). output(text) shows the program's and gdb's
        messages. The program is built with build_command (a shell command run in the
        document's folder) when one is given, and is `program`, else the document's path
        without its extension."""
        self.output = output
        folder = os.path.dirname(source) or b"."
        if build_command:
            built = subprocess.run(build_command, shell=True, cwd=folder,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
            output(built.stdout.decode("latin-1"))
            if built.returncode != 0:
                raise GdbError("Debugger: the build ended with status %d" % built.returncode)
        if not program:
            program = os.path.splitext(source)[0]
        elif not os.path.isabs(program):
            program = os.path.join(folder, program)
        if not os.access(program, os.X_OK):
            raise GdbError("Debugger: there is no program %s to debug"
                           % program.decode("latin-1"))
        self.terminal, self.terminal_end = os.openpty()
        os.set_blocking(self.terminal, False)
        try:
            self.process = subprocess.Popen(
                [gdb, "--interpreter=mi2", "--quiet", "--nx", "--args", program],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                cwd=folder, start_new_session=True)
        except OSError:
            os.close(self.terminal)
            os.close(self.terminal_end)
            raise
        os.set_blocking(self.process.stdout.fileno(), False)
        self.incoming = b""
        self.running = False
        self.ended = False
        self.pc = None
        self.program_pid = None
        self.token = 0
        # Tokens of the commands that set the program going, and of the frame list asked for.
        self.moving = {}
        self.frames_token = None
        self.send(b"-gdb-set mi-async on")
        self.send(b"-gdb-set confirm off")
        self.send(b"-inferior-tty-set " + _quoted(os.fsencode(os.ttyname(self.terminal_end))))
        self.send(b"-break-insert -t main")
        self.move(b"-exec-run")

    # -- Commands ---------------------------------------------------------------------------

    def send(self, command):
        self.token += 1
        try:
            self.process.stdin.write(b"%d%s\n" % (self.token, command))
            self.process.stdin.flush()
        except (OSError, ValueError):
            pass
        return self.token

    def move(self, command):
        """Sends a command that sets the program going (run, continue, step)."""
        self.running = True
        self.moving[self.send(command)] = command

    def set_breakpoint(self, path, line):
        self.send(b"-break-insert --source " + _quoted(path) + b" --line %d" % (line + 1))

    def go(self):
        self.move(b"-exec-continue")

    def step(self):
        self.move(b"-exec-step")
        self.pump(wait=2.0)

    def pause(self):
        if self.running and not self.ended:
            self.send(b"-exec-interrupt")
            self.pump(wait=1.0)

    # -- What gdb and the program say ---------------------------------------------------------

    def pump(self, wait=0.0):
        """Takes what the program printed and what gdb reported; while the program runs (or
        its position is still being asked for), waits up to `wait` seconds for it to stop."""
        deadline = time.monotonic() + wait
        while True:
            self._forward_program_output()
            self._read_gdb()
            left = deadline - time.monotonic()
            busy = (self.running or self.frames_token is not None) and not self.ended
            if not busy or left <= 0:
                return
            select.select([self.process.stdout, self.terminal], [], [], left)

    def _forward_program_output(self):
        data = b""
        while True:
            try:
                piece = os.read(self.terminal, 65536)
            except (BlockingIOError, OSError):
                break
            if not piece:
                break
            data += piece
        if data:
            self.output(data.replace(b"\r\n", b"\n").decode("latin-1"))

    def _read_gdb(self):
        try:
            data = self.process.stdout.read()
        except (OSError, ValueError):
            data = None
        if data:
            self.incoming += data
        elif data == b"" and not self.ended:
            # gdb is gone; whatever it did not report, the program is over.
            self._end(None)
            return
        while b"\n" in self.incoming:
            line, self.incoming = self.incoming.split(b"\n", 1)
            self._record(line.rstrip(b"\r"))

    def _record(self, line):
        bare = line.lstrip(b"0123456789")
        token = int(line[:len(line) - len(bare)] or b"0")
        if not bare or bare.startswith(b"(gdb)"):
            return
        kind = bare[:1]
        if kind in (b"~", b"&"):
            return
        if kind == b"@":
            self.output(_Reader(bare[1:]).c_string().decode("latin-1"))
            return
        if kind not in (b"^", b"*", b"=", b"+"):
            self.output(bare.decode("latin-1") + "\n")
            return
        word, values = parse_record(bare)
        if word == "running" and kind == b"*":
            self.running = True
        elif word == "stopped":
            self._stopped(values)
        elif word == "thread-group-started":
            self.program_pid = int(values.get("pid", b"0")) or None
        elif word == "error":
            self._error(token, values.get("msg", b"").decode("latin-1"))
        elif word == "done" and token == self.frames_token:
            self.frames_token = None
            self._take_frames(values.get("stack", []))

    def _error(self, token, message):
        self.output("gdb: %s\n" % message)
        command = self.moving.pop(token, None)
        if command == b"-exec-run":
            self._end(None)
        elif command is not None:
            self.running = False

    def _stopped(self, values):
        reason = values.get("reason", b"").decode("latin-1")
        if reason.startswith("exited"):
            code = values.get("exit-code")
            self._end(int(code, 8) if code else (0 if reason == "exited-normally" else None))
            return
        self.running = False
        self.moving.clear()
        frame = values.get("frame", {})
        if not self._take_frame(frame):
            # Stopped where there is no source to show (inside a library): show the nearest
            # caller that has some.
            self.frames_token = self.send(b"-stack-list-frames")

    def _take_frame(self, frame):
        if not isinstance(frame, dict) or "fullname" not in frame or "line" not in frame:
            return False
        # A library's debug information names sources that are not on this machine.
        if not os.path.isfile(frame["fullname"]):
            return False
        self.pc = frame["fullname"] + b"@%d" % (int(frame["line"]) - 1)
        return True

    def _take_frames(self, frames):
        for frame in frames:
            if self._take_frame(frame):
                return

    def _end(self, status):
        self._forward_program_output()
        self.running = False
        self.ended = True
        self.pc = None
        self.frames_token = None
        self.output("[the program ended with status %s]\n"
                    % ("unknown" if status is None else status))

    # -- The end ------------------------------------------------------------------------------

    def close(self):
        """Ends the program and gdb, each with its process group."""
        for pid in (self.program_pid, self.process.pid):
            if pid is None:
                continue
            try:
                group = os.getpgid(pid)
                # Never the editor's own group, whatever gdb did with the program's.
                if group == os.getpgrp():
                    os.kill(pid, signal.SIGKILL)
                else:
                    os.killpg(group, signal.SIGKILL)
            except OSError:
                pass
        try:
            self.process.kill()
        except OSError:
            pass
        self.process.wait()
        self._forward_program_output()
        for fd in (self.terminal, self.terminal_end):
            try:
                os.close(fd)
            except OSError:
                pass
        for stream in (self.process.stdin, self.process.stdout):
            try:
                stream.close()
            except OSError:
                pass
